#pragma once

#include <cstdint>
#include <vector>

// Pixels of a drawn design, handed to the plug-in layer, which makes the runtime's picture of
// them. Each pixel is four bytes in the order blue, green, red, alpha (a little-endian 32-bit
// word 0xAARRGGBB); the first row is the picture's top row.
//
// A picture from EM_File::PreviewGL holds the pixels exactly as read back from the GL: the
// background is opaque, and the colour bytes are the final colours; the alpha byte is what the
// blending left in the framebuffer (below 255 under the stitches' shadows), not coverage, so the
// picture is to be shown opaque. A picture given to EM_File::PreviewGLA is taken as the
// runtime's pixels, with premultiplied alpha, and gets the drawing composited over it.
struct PreviewPicture {
  int32_t width = 0;
  int32_t height = 0;
  int32_t stride = 0;  // bytes per row: 4 x width
  std::vector<std::uint8_t> pixels;
};
