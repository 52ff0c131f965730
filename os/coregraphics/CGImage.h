#pragma once

#include <cairo.h>

#include <cstddef>
#include <cstdint>

#include "os/coregraphics/CGColorSpace.h"
#include "os/coregraphics/CGDataProvider.h"
#include "os/coregraphics/CGGeometry.h"

namespace os::cg {

CFTypeID CGImageGetTypeID();

// What the alpha of a pixel is (low five bits of the bitmap info).
enum CGImageAlphaInfo : std::uint32_t {
  kCGImageAlphaNone = 0,
  kCGImageAlphaPremultipliedLast = 1,
  kCGImageAlphaPremultipliedFirst = 2,
  kCGImageAlphaLast = 3,
  kCGImageAlphaFirst = 4,
  kCGImageAlphaNoneSkipLast = 5,
  kCGImageAlphaNoneSkipFirst = 6,
  kCGImageAlphaOnly = 7,
};
constexpr std::uint32_t kCGBitmapAlphaInfoMask = 0x1F;
constexpr std::uint32_t kCGBitmapByteOrderMask = 0x7000;
constexpr std::uint32_t kCGBitmapByteOrder32Little = 2 << 12;
// The layout of a cairo ARGB32 pixel on this machine.
constexpr std::uint32_t kCGBitmapNativeARGB =
    kCGImageAlphaPremultipliedFirst | kCGBitmapByteOrder32Little;

struct CGImageFormat {
  std::size_t width = 0, height = 0, bitsPerComponent = 0, bitsPerPixel = 0, bytesPerRow = 0;
  std::uint32_t bitmapInfo = 0;
  bool isMask = false;
};

// An immutable bitmap image over a data provider, 8 bits a component.
class CGImage : public CGObject {
 public:
  // Takes a count on space and provider; the format has been checked against them.
  CGImage(const CGImageFormat& format, CGColorSpaceRef space, CGDataProviderRef provider);
  ~CGImage() override;

  const CGImageFormat& format() const noexcept { return format_; }
  CGColorSpaceRef space() const noexcept { return space_; }
  CGDataProviderRef provider() const noexcept { return provider_; }
  // The image as premultiplied ARGB32 (a mask as black with its coverage), made on first use.
  cairo_surface_t* surface() const;

  // A new image holding a copy of an ARGB32 surface's pixels.
  static CGImage* fromSurface(cairo_surface_t* surface);

 private:
  CGImageFormat format_;
  CGColorSpaceRef space_;
  CGDataProviderRef provider_;
  mutable cairo_surface_t* surface_ = nullptr;
};

using CGImageRef = CGImage*;

// Null when the format is not one of 8-bit grey, grey with alpha, RGB or RGB with alpha, or
// when the rows do not fit the provider's bytes.
CGImageRef CGImageCreate(std::size_t width, std::size_t height, std::size_t bitsPerComponent,
                         std::size_t bitsPerPixel, std::size_t bytesPerRow, CGColorSpaceRef space,
                         std::uint32_t bitmapInfo, CGDataProviderRef provider,
                         const CGFloat* decode, bool shouldInterpolate, std::int32_t intent);
CGImageRef CGImageMaskCreate(std::size_t width, std::size_t height, std::size_t bitsPerComponent,
                             std::size_t bitsPerPixel, std::size_t bytesPerRow,
                             CGDataProviderRef provider, const CGFloat* decode,
                             bool shouldInterpolate);
CGImageRef CGImageCreateCopy(CGImageRef image);
CGImageRef CGImageCreateCopyWithColorSpace(CGImageRef image, CGColorSpaceRef space);
CGImageRef CGImageCreateWithMask(CGImageRef image, CGImageRef mask);
// components holds a (low, high) pair per component of the image's space.
CGImageRef CGImageCreateWithMaskingColors(CGImageRef image, const CGFloat* components);
std::size_t CGImageGetWidth(CGImageRef image);
std::size_t CGImageGetHeight(CGImageRef image);
std::size_t CGImageGetBitsPerComponent(CGImageRef image);
std::size_t CGImageGetBitsPerPixel(CGImageRef image);
std::size_t CGImageGetBytesPerRow(CGImageRef image);
std::uint32_t CGImageGetBitmapInfo(CGImageRef image);
bool CGImageIsMask(CGImageRef image);
CGColorSpaceRef CGImageGetColorSpace(CGImageRef image);
CGDataProviderRef CGImageGetDataProvider(CGImageRef image);

// The icon variants of an image: 0 plain, 1 disabled (faded), 0x4000 selected (darkened).
// Answers 0 and a new image in out, or a non-zero status.
std::int32_t HICreateTransformedCGImage(CGImageRef image, std::uint32_t transform, CGImageRef* out);

}  // namespace os::cg
