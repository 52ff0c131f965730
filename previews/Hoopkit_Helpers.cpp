#include "previews/Hoopkit_Helpers.h"

#include "previews/Iconize.h"

namespace Hoopkit_Helpers {

namespace {

constexpr int kLargestIcon = 512;

rt::String POSIXPath(const rt::FolderItem& f) {
  return rt::String(f.path().string(), rt::Encoding::Binary);
}

}  // namespace

void SetCustomIcon(const rt::Ref<rt::FolderItem>& f, const rt::Ref<rt::Picture>& pic) {
  if (!f || !pic) return;
  if (pic->Width() > kLargestIcon && pic->Height() > kLargestIcon) return;
  hoopkit::Iconize(pic, POSIXPath(*f));
}

}  // namespace Hoopkit_Helpers
