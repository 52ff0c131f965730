#include "previews/Hoopkit_Helpers.h"

#include "platform/corefoundation/FileManager.h"
#include "previews/Iconize.h"

namespace Hoopkit_Helpers {

namespace {

constexpr int kLargestIcon = 512;

}  // namespace

void SetCustomIcon(const rt::Ref<rt::FolderItem>& f, const rt::Ref<rt::Picture>& pic) {
  if (!f || !pic) return;
  if (pic->Width() > kLargestIcon && pic->Height() > kLargestIcon) return;
  hoopkit::Iconize(pic, FileManager::POSIXPath(f));
}

}  // namespace Hoopkit_Helpers
