#pragma once

#include "os/NSImage.h"
#include "os/NSString.h"

namespace os {

// The desktop's workspace services.
class NSWorkspace {
 public:
  static NSWorkspace& sharedWorkspace();

  // Makes the image the icon file managers show for the file at path, as its normal-size
  // thumbnail in the freedesktop cache, removing the file's thumbnails of the other sizes. The
  // file's contents are never written; a fraction of a second in its modification time is
  // dropped where the file allows it, so that every reader of the thumbnail finds it current.
  // `options` is accepted for the callers' sake and changes nothing. False when the image has no
  // bitmap, the file is not there or the thumbnail could not be written.
  bool setIcon(const NSImage& image, const NSString& path, unsigned options);

 private:
  NSWorkspace() = default;
};

}  // namespace os
