#include "platform/graphics/CGContextGraphicsPort.h"

#include <cairo.h>

#include "os/objc/NSImageClass.h"
#include "runtime/graphics/Picture.h"

namespace CoreGraphics {
namespace {

const cairo_user_data_key_t kPictureKey{};

// A new context over the graphics' picture, or nil for a graphics that draws no picture. The
// context draws into the picture's pixels, so it keeps the picture, and keeps those pixels at
// their address, for as long as it lives, whoever holds it: the runtime's own drawing then goes
// into the same memory, and dropping the picture frees nothing the context writes to.
CFTypeRef contextOf(const rt::Ref<rt::Graphics>& graphics) {
  if (!graphics) throw rt::NilObjectException();
  rt::Picture* picture = graphics->TargetPicture();
  if (!picture) return nullptr;
  auto create = BRODELLE_LOOKUP(Function, os::cg::CGContextCreateWithARGB32);
  const QImage& pixels = picture->pixels();
  os::cg::CGContextRef context =
      create(picture->holdPixels(), pixels.width(), pixels.height(), pixels.bytesPerLine());
  const auto letGo = [](void* p) {
    auto* held = static_cast<rt::Picture*>(p);
    held->releasePixels();
    held->release();
  };
  picture->retain();
  if (!context) {
    letGo(picture);
    return nullptr;
  }
  if (cairo_surface_set_user_data(context->surface(), &kPictureKey, picture, letGo) !=
      CAIRO_STATUS_SUCCESS) {
    letGo(picture);
    context->release();
    throw rt::OutOfMemoryException();
  }
  return context;
}

}  // namespace

CGContextGraphicsPort::CGContextGraphicsPort(const rt::Ref<rt::Graphics>& graphics)
    : CGContext(contextOf(graphics), true) {
  os::objc::pushCurrentContext(context());
}

CGContextGraphicsPort::~CGContextGraphicsPort() {
  os::objc::popCurrentContext(context());
}

}  // namespace CoreGraphics
