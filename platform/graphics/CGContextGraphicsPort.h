#pragma once

#include "platform/graphics/CGContext.h"
#include "runtime/graphics/Graphics.h"

namespace CoreGraphics {

// A context that draws into the picture behind a runtime Graphics, sharing its pixels. It does
// not keep the picture: the caller keeps it while drawing through the port.
class CGContextGraphicsPort : public CGContext {
 public:
  explicit CGContextGraphicsPort(const rt::Ref<rt::Graphics>& graphics);
};

}  // namespace CoreGraphics
