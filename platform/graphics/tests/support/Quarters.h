#pragma once

#include <cstdint>

#include "os/coregraphics/CGColorSpace.h"
#include "os/coregraphics/CGDataProvider.h"
#include "os/coregraphics/CGImage.h"

namespace testing_support {

// A 2 x 2 image: top row red and green, bottom row blue and white. The caller owns the image.
inline os::cg::CGImageRef newQuartersImage() {
  static const std::uint32_t pixels[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
  auto* provider = os::cg::CGDataProviderCreateWithBytes(pixels, sizeof pixels);
  auto* space = os::cg::CGColorSpaceCreateDeviceRGB();
  auto* image = os::cg::CGImageCreate(2, 2, 8, 32, 8, space, os::cg::kCGBitmapNativeARGB, provider,
                                      nullptr, false, 0);
  space->release();
  provider->release();
  return image;
}

}  // namespace testing_support
