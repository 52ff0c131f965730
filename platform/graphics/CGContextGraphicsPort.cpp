#include "platform/graphics/CGContextGraphicsPort.h"

#include <cairo.h>

#include "os/objc/NSImageClass.h"
#include "runtime/graphics/Picture.h"

namespace CoreGraphics {
namespace {

const cairo_user_data_key_t kPictureKey{};

// A new context over the graphics' picture, or nil for a graphics that draws no picture. The
// context draws into the picture's pixels, so it keeps the picture for as long as it lives,
// whoever holds it: dropping the picture while the port draws frees nothing it writes to.
CFTypeRef contextOf(const rt::Ref<rt::Graphics>& graphics) {
  if (!graphics) throw rt::NilObjectException();
  rt::Picture* picture = graphics->TargetPicture();
  if (!picture) return nullptr;
  QImage& pixels = picture->pixels();
  auto create = Function<os::cg::CGContextRef (*)(void*, std::size_t, std::size_t, std::size_t)>(
      "CGContextCreateWithARGB32");
  os::cg::CGContextRef context =
      create(pixels.bits(), pixels.width(), pixels.height(), pixels.bytesPerLine());
  if (!context) return nullptr;
  picture->retain();
  const cairo_status_t kept =
      cairo_surface_set_user_data(context->surface(), &kPictureKey, picture,
                                  [](void* p) { static_cast<rt::Picture*>(p)->release(); });
  if (kept != CAIRO_STATUS_SUCCESS) {
    picture->release();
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
