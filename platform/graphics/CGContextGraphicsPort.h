#pragma once

#include "platform/graphics/CGContext.h"
#include "runtime/graphics/Graphics.h"

namespace CoreGraphics {

// A context that draws into the picture behind a runtime Graphics, sharing its pixels with the
// runtime's own drawing: each shows the other's work. The context keeps the picture, and its
// pixels where they are, while it lives, so drawing after the caller has let go of the picture
// (or of its Graphics) is safe. While the port lives, its context is the current one of
// the Cocoa drawing messages on this thread (NSImage.Draw), the newest port winning.
class CGContextGraphicsPort : public CGContext {
 public:
  explicit CGContextGraphicsPort(const rt::Ref<rt::Graphics>& graphics);
  ~CGContextGraphicsPort() override;
};

}  // namespace CoreGraphics
