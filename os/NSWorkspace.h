#pragma once

#include "os/NSImage.h"
#include "os/NSString.h"

namespace os {

// The desktop's workspace services.
class NSWorkspace {
 public:
  static NSWorkspace& sharedWorkspace();

  // Makes the image the icon file managers show for the file at path, as its thumbnail in the
  // freedesktop cache. An image whose larger side is that of a thumbnail size (128, 256, 512 or
  // 1024 pixels) is written at that size alone; any other is made to fit the normal size and
  // the file's thumbnails of the other sizes are removed. Once a thumbnail is written, the
  // records of the file's failed thumbnails go (see ThumbnailCache::forgetFailures). The file
  // itself is never touched.
  // `options` is accepted for the callers' sake and changes nothing. False when the image has no
  // bitmap, the file is not there or the thumbnail could not be written.
  bool setIcon(const NSImage& image, const NSString& path, unsigned options);

 private:
  NSWorkspace() = default;
};

}  // namespace os
