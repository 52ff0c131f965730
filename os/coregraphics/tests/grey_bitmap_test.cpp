// A grey bitmap context writes into its memory only what each operation may have drawn: after
// every operation its memory, and the image copied from it, hold the grey of what a colour
// context shows after the same operations.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "os/coregraphics/CGContext.h"
#include "os/coregraphics/CGFont.h"
#include "os/coregraphics/CGShading.h"

using namespace os::cg;

namespace {

// 61 is not a multiple of 4, so the grey context's stride may differ from the width; the checks
// below index by CGBitmapContextGetBytesPerRow, never by kWidth.
constexpr std::size_t kWidth = 61, kHeight = 37;

// Luma with weights 0.299, 0.587 and 0.114 in thousandths, plus 500 to round to nearest, from a
// native ARGB word with red in bits 16 to 23. Opaque white gives (1000 * 255 + 500) / 1000 = 255;
// pure red gives (299 * 255 + 500) / 1000 = 76.
std::uint8_t greyOf(std::uint32_t p) {
  return static_cast<std::uint8_t>(
      (299 * ((p >> 16) & 0xFF) + 587 * ((p >> 8) & 0xFF) + 114 * (p & 0xFF) + 500) / 1000);
}

// Fills the lower-left 2 x 2 quarter of the 4 x 4 tile the pattern below is created with.
void tile(void*, CGContext* c) {
  CGContextFillRect(c, {{0, 0}, {2, 2}});
}

// Two outputs to match a grey colour space plus alpha: grey follows the input position, alpha
// stays opaque.
void ramp(void*, const CGFloat* in, CGFloat* out) {
  out[0] = in[0];
  out[1] = 1;
}

struct Step {
  const char* name;
  std::function<void(CGContextRef)> draw;
};

TEST(GreyBitmap, MemoryAndCopiesHoldWhatEachOperationDrew) {
  CGColorSpaceRef grey = CGColorSpaceCreateDeviceGray(), rgb = CGColorSpaceCreateDeviceRGB();
  const CGPatternCallbacks callbacks{0, &tile, nullptr};
  CGPatternRef pattern = CGPatternCreate(nullptr, {{0, 0}, {4, 4}}, CGAffineTransformIdentity, 4, 4,
                                         1, true, &callbacks);
  const CGFloat domain[] = {0, 1}, range[] = {0, 1, 0, 1};
  const CGFunctionCallbacks rampCallbacks{0, &ramp, nullptr};
  CGFunctionRef function = CGFunctionCreate(nullptr, 1, domain, 2, range, &rampCallbacks);
  // Runs from x 0 to x 60, nearly the full width, and extends at both ends, so every pixel the
  // clip in the last step lets through gets a value.
  CGShadingRef shading = CGShadingCreateAxial(grey, {0, 0}, {60, 0}, function, true, true);
  const ATSFontRef face = ATSFontFindFromName("DejaVu Sans", 0);
  CGFontRef font = CGFontCreateWithPlatformFont(&face);
  // A 2 x 2 grey image with stride 2; the four levels give the mask and image steps full, empty
  // and partial coverage.
  std::vector<std::uint8_t> maskBytes{0, 255, 128, 40};
  CGDataProviderRef maskProvider = CGDataProviderCreateWithBytes(maskBytes.data(), 4);
  CGImageRef maskImage = CGImageCreate(2, 2, 8, 8, 2, grey, 0, maskProvider, nullptr, true, 0);

  // The steps run in order on both contexts, and their pixels build on each other. Each step that
  // changes the CTM, clip, shadow, pattern or blend mode brackets itself with Save and Restore, so
  // none of these leaks into later steps. Fill colour, stroke settings and font are left set.
  const std::vector<Step> steps{
      {"white fill",
       [](CGContextRef c) {
         CGContextSetRGBFillColor(c, 1, 1, 1, 1);
         // The fractional origin makes the edges partly covered, which tests rounding of partial
         // grey.
         CGContextFillRect(c, {{3.5, 2.25}, {10, 7}});
       }},
      {"one pixel",
       [](CGContextRef c) {
         CGContextSetRGBFillColor(c, 0.2, 0.9, 0.4, 1);
         CGContextFillRect(c, {{40, 30}, {1, 1}});
       }},
      {"wide stroke",
       [](CGContextRef c) {
         CGContextSetRGBStrokeColor(c, 0.8, 0.1, 0.3, 1);
         CGContextSetLineWidth(c, 5);
         CGContextSetLineJoin(c, 0);
         CGContextMoveToPoint(c, 20, 5);
         CGContextAddLineToPoint(c, 30, 30);
         CGContextAddLineToPoint(c, 33, 4);
         CGContextStrokePath(c);
       }},
      {"rotated ellipse",
       [](CGContextRef c) {
         CGContextSaveGState(c);
         CGContextTranslateCTM(c, 45, 18);
         CGContextRotateCTM(c, 0.7);
         CGContextSetRGBFillColor(c, 0.5, 0.5, 1, 0.7);
         // After the rotation the ellipse's edges fall across pixels at angles, and alpha 0.7
         // blends with what lies beneath.
         CGContextFillEllipseInRect(c, {{-12, -5}, {24, 10}});
         CGContextRestoreGState(c);
       }},
      {"cleared corner",
       [](CGContextRef c) {
         CGContextClearRect(c, {{5, 5}, {4, 3}});
       }},
      {"shadowed fill",
       [](CGContextRef c) {
         CGContextSaveGState(c);
         CGContextSetShadow(c, {4, -3}, 5);
         CGContextSetRGBFillColor(c, 1, 1, 0, 1);
         CGContextFillRect(c, {{50, 20}, {3, 3}});
         CGContextRestoreGState(c);
       }},
      {"text",
       [font](CGContextRef c) {
         CGContextSetFont(c, font);
         CGContextSetFontSize(c, 14);
         CGContextSetRGBFillColor(c, 1, 1, 1, 1);
         CGContextSetShouldSmoothFonts(c, true);
         CGContextShowText(c, "Wg", 2);
       }},
      {"pattern fill",
       [pattern](CGContextRef c) {
         CGContextSaveGState(c);
         CGContextSetFillPattern(c, pattern, nullptr);
         CGContextFillRect(c, {{8, 20}, {9, 9}});
         CGContextRestoreGState(c);
       }},
      {"copied fill",
       [](CGContextRef c) {
         CGContextSaveGState(c);
         CGContextClipToRect(c, {{25, 0}, {12, 37}});
         CGContextSetBlendMode(c, 17);  // copy: what is not covered is cleared, within the clip
         CGContextSetRGBFillColor(c, 0.6, 0.6, 0.6, 1);
         CGContextFillRect(c, {{27, 10}, {3, 3}});
         CGContextRestoreGState(c);
       }},
      {"masked fill",
       [maskImage](CGContextRef c) {
         CGContextSaveGState(c);
         CGContextClipToMask(c, {{0, 25}, {20, 12}}, maskImage);
         CGContextSetRGBFillColor(c, 0.9, 0.3, 0.9, 1);
         CGContextFillRect(c, {{0, 0}, {61, 37}});
         CGContextRestoreGState(c);
       }},
      {"image",
       [maskImage](CGContextRef c) {
         CGContextDrawImage(c, {{52, 2}, {7.5, 9}}, maskImage);
       }},
      {"layer",
       [](CGContextRef c) {
         // No Save or Restore here, so alpha is reset to 1 by hand; the layer is composited at 0.5
         // as a whole.
         CGContextSetAlpha(c, 0.5);
         CGContextBeginTransparencyLayer(c, nullptr);
         CGContextSetRGBFillColor(c, 0, 1, 1, 1);
         CGContextFillRect(c, {{12, 12}, {5, 20}});
         CGContextEndTransparencyLayer(c);
         CGContextSetAlpha(c, 1);
       }},
      {"shading in a clip",
       [shading](CGContextRef c) {
         CGContextSaveGState(c);
         CGContextClipToRect(c, {{30, 30}, {20, 5}});
         CGContextDrawShading(c, shading);
         CGContextRestoreGState(c);
       }},
  };

  // A stride of 0 leaves the choice to the context, which is why each stride is read back inside
  // the loop.
  CGContextRef g = CGBitmapContextCreate(nullptr, kWidth, kHeight, 8, 0, grey, 0);
  CGContextRef colour =
      CGBitmapContextCreate(nullptr, kWidth, kHeight, 8, 0, rgb, kCGBitmapNativeARGB);
  ASSERT_TRUE(g && colour);
  // Both start black and opaque.
  CGContextSetRGBFillColor(colour, 0, 0, 0, 1);
  CGContextFillRect(colour, {{0, 0}, {kWidth, kHeight}});
  // After each step, every pixel is checked in three places: the grey context's memory, the bytes
  // of an image copied from it, and the cairo surface that image draws from. Each must match the
  // grey of the colour context's pixel at the same spot.
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.draw(g);
    step.draw(colour);
    const auto* memory = static_cast<const std::uint8_t*>(CGBitmapContextGetData(g));
    const auto* shown = static_cast<const std::uint8_t*>(CGBitmapContextGetData(colour));
    const std::size_t row = CGBitmapContextGetBytesPerRow(g);
    const std::size_t colourRow = CGBitmapContextGetBytesPerRow(colour);
    CGImageRef copy = CGBitmapContextCreateImage(g);
    ASSERT_NE(copy, nullptr);
    // The copy is indexed below with the context's stride, so this also checks that the copy keeps
    // the context's row layout.
    const std::uint8_t* copied = CGImageGetDataProvider(copy)->bytes().data();
    // What a picture or a mask is drawn from: the copy's pixels, grey in every channel.
    cairo_surface_t* drawnFrom = copy->surface();
    const unsigned char* drawnPixels = cairo_image_surface_get_data(drawnFrom);
    const int drawnStride = cairo_image_surface_get_stride(drawnFrom);
    int wrong = 0;
    for (std::size_t y = 0; y < kHeight; ++y)
      for (std::size_t x = 0; x < kWidth; ++x) {
        std::uint32_t p;
        // The colour context has 4 bytes a pixel; memcpy reads the word without assuming the row
        // start is aligned.
        std::memcpy(&p, shown + y * colourRow + 4 * x, 4);
        const std::uint8_t expected = greyOf(p);
        std::uint32_t drawn;
        std::memcpy(&drawn, drawnPixels + y * drawnStride + 4 * x, 4);
        // The drawn-from surface must be opaque and carry the grey in red, green and blue alike:
        // expected 0x80 must read 0xFF808080.
        if (memory[y * row + x] != expected || copied[y * row + x] != expected ||
            drawn != (0xFF000000u | expected * 0x010101u)) {
          // Every mismatch is counted, but only the first five are reported, so one bad step
          // cannot flood the log.
          if (++wrong <= 5)
            ADD_FAILURE() << "at " << x << "," << y << ": memory " << int{memory[y * row + x]}
                          << ", copy " << int{copied[y * row + x]} << ", drawn from " << std::hex
                          << drawn << std::dec << ", expected " << int{expected};
        }
      }
    EXPECT_EQ(wrong, 0);
    copy->release();
  }
  // The colour spaces, pattern, function, shading, font, mask image and its provider are all
  // released only after the loop, because several step lambdas hold their raw pointers.
  for (CGObject* o : std::initializer_list<CGObject*>{g, colour, grey, rgb, pattern, function,
                                                      shading, font, maskImage, maskProvider})
    o->release();
}

}  // namespace
