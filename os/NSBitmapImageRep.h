#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace os {

// A bitmap: 32-bit premultiplied pixels, blue first in memory, first row at the top, rows packed.
class NSBitmapImageRep {
 public:
  // A copy of an image given as its pixel rows in that layout (rowBytes apart); null when the
  // size is empty or the rows are shorter than the width.
  static std::shared_ptr<NSBitmapImageRep> initWithCGImage(const std::uint8_t* pixels, int width,
                                                           int height, int rowBytes);

  int pixelsWide() const noexcept { return width_; }
  int pixelsHigh() const noexcept { return height_; }
  const std::vector<std::uint8_t>& pixels() const noexcept { return pixels_; }

  // The bitmap scaled so that its longer side is `side` pixels, keeping its proportions:
  // averaged over each target pixel's area when shrinking, interpolated when growing.
  std::shared_ptr<NSBitmapImageRep> scaledToFit(int side) const;

 private:
  NSBitmapImageRep(int width, int height);

  int width_;
  int height_;
  std::vector<std::uint8_t> pixels_;
};

}  // namespace os
