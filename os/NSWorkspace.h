#pragma once

#include "os/NSImage.h"
#include "os/NSString.h"

namespace os {

// The desktop's workspace services.
class NSWorkspace {
 public:
  static NSWorkspace& sharedWorkspace();

  // Makes the image the icon file managers show for the file at path, as its thumbnails in
  // the freedesktop cache at every standard size; the file itself is only looked at, never
  // written. `options` is accepted for the callers' sake and changes nothing. False when the
  // image has no bitmap, the file is not there or a thumbnail could not be written.
  bool setIcon(const NSImage& image, const NSString& path, unsigned options);

 private:
  NSWorkspace() = default;
};

}  // namespace os
