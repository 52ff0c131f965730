#include "platform/graphics/CGImage.h"

#include <limits>

#include "platform/graphics/CGContextGraphicsPort.h"
#include "platform/graphics/CoreGraphics.h"

namespace CoreGraphics {

using os::cg::CGImageRef;

namespace {

CFTypeRef copyOf(const rt::Ref<CGImage>& image) {
  if (CoreFoundation::IsNil(image.get())) return nullptr;
  return Function<CGImageRef (*)(CGImageRef)>("CGImageCreateCopy")(
      Ref<os::cg::CGImage>(image.get()));
}

}  // namespace

CFTypeID CGDataProvider::ClassID() {
  static const CFTypeID id = os::cg::CGDataProviderGetTypeID();
  return id;
}

CGImage::CGImage(const rt::Ref<CGImage>& image) : CFType(copyOf(image), true, ClassID()) {}

CFTypeID CGImage::ClassID() {
  static const CFTypeID id = os::cg::CGImageGetTypeID();
  return id;
}

rt::Ref<CGColorSpace> CGImage::ColorSpace() const {
  if (!holdsReference()) return nullptr;
  auto get = Function<os::cg::CGColorSpaceRef (*)(CGImageRef)>("CGImageGetColorSpace");
  return rt::New<CGColorSpace>(get(Ref<os::cg::CGImage>(this)), false);
}

rt::Ref<CGDataProvider> CGImage::DataProvider() const {
  if (!holdsReference()) return nullptr;
  auto get = Function<os::cg::CGDataProviderRef (*)(CGImageRef)>("CGImageGetDataProvider");
  return rt::New<CGDataProvider>(get(Ref<os::cg::CGImage>(this)), false);
}

rt::Ref<rt::Picture> CGImage::MakePicture() {
  auto picture = rt::New<rt::Picture>(Width(), Height());
  auto port = rt::New<CGContextGraphicsPort>(picture->Graphics());
  port->DrawImage(rt::Ref<CGImage>(this), CGRectMake(0, 0, static_cast<float>(picture->Width()),
                                                     static_cast<float>(picture->Height())));
  return picture;
}

rt::Ref<CGImage> CGImage::Transform(std::uint32_t code) {
  auto transform = Function<std::int32_t (*)(CGImageRef, std::uint32_t, CGImageRef*)>(
      "HICreateTransformedCGImage");
  CGImageRef out = nullptr;
  if (transform(Ref<os::cg::CGImage>(this), code, &out) != 0) return nullptr;
  return rt::New<CGImage>(out, true);
}

std::int32_t CGImage::Size(const char* function) const {
  if (!holdsReference()) return 0;
  const std::size_t value =
      Function<std::size_t (*)(CGImageRef)>(function)(Ref<os::cg::CGImage>(this));
  // A size beyond 32 bits cannot be answered truthfully: it is held to the largest one.
  return static_cast<std::int32_t>(
      std::min<std::size_t>(value, std::numeric_limits<std::int32_t>::max()));
}

std::int32_t CGImage::BitsPerComponent() const {
  return Size("CGImageGetBitsPerComponent");
}
std::int32_t CGImage::BitsPerPixel() const {
  return Size("CGImageGetBitsPerPixel");
}
std::int32_t CGImage::BytesPerRow() const {
  return Size("CGImageGetBytesPerRow");
}
std::int32_t CGImage::Height() const {
  return Size("CGImageGetHeight");
}
std::int32_t CGImage::Width() const {
  return Size("CGImageGetWidth");
}

bool CGImage::IsMask() const {
  if (!holdsReference()) return false;
  return Function<bool (*)(CGImageRef)>("CGImageIsMask")(Ref<os::cg::CGImage>(this));
}

}  // namespace CoreGraphics
