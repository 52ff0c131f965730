#include "previews/Hoopkit_Helpers.h"

#include "platform/corefoundation/FileManager.h"
#include "previews/Iconize.h"

namespace Hoopkit_Helpers {

namespace {

// The largest thumbnail size.
constexpr int kLargestIcon = 1024;

}  // namespace

bool SetCustomIcon(const rt::Ref<rt::FolderItem>& f, const rt::Ref<rt::Picture>& pic,
                   rt::JobThread* writer) {
  if (!f || !pic) return false;
  if (pic->Width() > kLargestIcon && pic->Height() > kLargestIcon) return false;
  // The path is made here: making it may yield, which only a cooperative thread can do. A design
  // file is never a folder: the file system is not asked (this is the GUI thread's turn).
  const rt::String path = FileManager::POSIXPath(f, false);
  if (writer) return writer->run([pic, path] { return hoopkit::Iconize(pic, path); });
  return hoopkit::Iconize(pic, path);
}

}  // namespace Hoopkit_Helpers
