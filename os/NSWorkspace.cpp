#include "os/NSWorkspace.h"

#include <sys/stat.h>

#include <algorithm>

#include "os/ThumbnailCache.h"

namespace os {

namespace {

const NSBitmapImageRep* largest(const NSImage& image) {
  const NSBitmapImageRep* best = nullptr;
  for (const auto& rep : image.representations())
    if (!best || rep->pixelsWide() * rep->pixelsHigh() > best->pixelsWide() * best->pixelsHigh())
      best = rep.get();
  return best;
}

}  // namespace

NSWorkspace& NSWorkspace::sharedWorkspace() {
  static NSWorkspace workspace;
  return workspace;
}

bool NSWorkspace::setIcon(const NSImage& image, const NSString& path, unsigned) {
  const NSBitmapImageRep* rep = largest(image);
  struct stat info;
  if (!rep || path.UTF8String().empty() || ::stat(path.UTF8String().c_str(), &info) != 0)
    return false;
  const auto uri = ThumbnailCache::fileUri(path.UTF8String());
  if (!uri) return false;
  bool all = true;
  for (const ThumbnailCache::Size& size : ThumbnailCache::kSizes)
    all = ThumbnailCache::write(*rep->scaledToFit(size.pixels), size, *uri, info.st_mtime) && all;
  return all;
}

}  // namespace os
