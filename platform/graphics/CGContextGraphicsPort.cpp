#include "platform/graphics/CGContextGraphicsPort.h"

#include "runtime/graphics/Picture.h"

namespace CoreGraphics {
namespace {

// A new context over the graphics' picture, or nil for a graphics that draws no picture.
CFTypeRef contextOf(const rt::Ref<rt::Graphics>& graphics) {
  if (!graphics) throw rt::NilObjectException();
  rt::Picture* picture = graphics->TargetPicture();
  if (!picture) return nullptr;
  QImage& pixels = picture->pixels();
  auto create = Function<os::cg::CGContextRef (*)(void*, std::size_t, std::size_t, std::size_t)>(
      "CGContextCreateWithARGB32");
  return create(pixels.bits(), pixels.width(), pixels.height(), pixels.bytesPerLine());
}

}  // namespace

CGContextGraphicsPort::CGContextGraphicsPort(const rt::Ref<rt::Graphics>& graphics)
    : CGContext(contextOf(graphics), true) {}

}  // namespace CoreGraphics
