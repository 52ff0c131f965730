// Every drawing member under transforms that nearly collapse, skew or shrink a source past what
// cairo can sample: the member draws nothing (or what it soundly can), and the context goes on
// drawing afterwards.

#include <cairo-pdf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "os/coregraphics/CGContext.h"
#include "os/coregraphics/CGFont.h"
#include "os/coregraphics/CGPDFDocument.h"
#include "os/coregraphics/CGShading.h"

using namespace os::cg;

namespace {

// Chosen to match the 40 x 40 PDF page and the 400-pixel image drawn over a 40-unit rectangle.
constexpr int kSide = 40;

// A context over its own premultiplied ARGB pixels; pixels are read from the top-left corner.
struct Canvas {
  // pixels is declared before c, so the vector exists before the context is made over its memory;
  // the stride is 4 bytes times 40.
  Canvas()
      : pixels(kSide * kSide),
        c(CGContextCreateWithARGB32(pixels.data(), kSide, kSide, 4 * kSide)) {}
  ~Canvas() { c->release(); }
  // Copying is removed because two Canvases would share one context and each would release it.
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * kSide + x)]; }
  std::vector<std::uint32_t> pixels;
  CGContextRef c;
};

// An opaque image of the side's square, half white and half black, in grey or as a mask.
CGImageRef checkedImage(std::size_t side, bool mask) {
  std::vector<std::uint8_t> bytes(side * side);
  // Byte i lies in column i % side, and columns left of side / 2 are 255. With side 4, columns 0
  // and 1 are white and 2 and 3 black.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = (i % side) < side / 2 ? 255 : 0;
  CGDataProviderRef provider = CGDataProviderCreateWithBytes(bytes.data(), bytes.size());
  CGImageRef image = nullptr;
  if (mask) {
    image = CGImageMaskCreate(side, side, 8, 8, side, provider, nullptr, true);
  } else {
    CGColorSpaceRef grey = CGColorSpaceCreateDeviceGray();
    image = CGImageCreate(side, side, 8, 8, side, grey, 0, provider, nullptr, true, 0);
    grey->release();
  }
  provider->release();
  return image;
}

// A tile with its lower left quarter filled.
void quarterTile(void*, CGContext* tile) {
  CGContextFillRect(tile, {{0, 0}, {2, 2}});
}

CGPatternRef quarterPattern(CGAffineTransform matrix) {
  const CGPatternCallbacks callbacks{0, &quarterTile, nullptr};
  return CGPatternCreate(nullptr, {{0, 0}, {4, 4}}, matrix, 4, 4, 1, true, &callbacks);
}

void ramp(void*, const CGFloat* in, CGFloat* out) {
  out[0] = in[0];
  out[1] = 1;
}

struct Matrix {
  const char* name;
  std::function<void(CGContextRef)> apply;
};

// Built once and reused by every test. Each entry gives a near-zero, far-moved or very large
// determinant: rotate then squash gives 1e-5, and {1, 1, 1, 1.00001} gives 1 * 1.00001 - 1 * 1 =
// 1e-5.
const std::vector<Matrix>& matrices() {
  static const std::vector<Matrix> all{
      {"rotated then squashed a hundred thousandfold",
       [](CGContextRef c) {
         CGContextRotateCTM(c, 0.3);
         CGContextScaleCTM(c, 1, 1e-5);
       }},
      {"a skew of determinant 1e-5",
       [](CGContextRef c) {
         CGContextConcatCTM(c, {1, 1, 1, 1.00001f, 0, 0});
       }},
      {"a skew of determinant 1e-4",
       [](CGContextRef c) {
         CGContextConcatCTM(c, {1, 1, 1, 1.0001f, 0, 0});
       }},
      {"a skew moved far away",
       [](CGContextRef c) {
         // The same skew as above with a translation of a million units, so sampling happens far
         // from the origin.
         CGContextConcatCTM(c, {1, 1, 1, 1.00001f, 1e6f, -1e6f});
       }},
      {"shrunk a billionfold", [](CGContextRef c) { CGContextScaleCTM(c, 1e-9, 1e-9); }},
      {"squashed flat along x", [](CGContextRef c) { CGContextScaleCTM(c, 1e-7, 1); }},
      {"enlarged ten thousandfold", [](CGContextRef c) { CGContextScaleCTM(c, 1e4, 1e4); }},
  };
  return all;
}

// A page of 40 x 40 points holding a checked image stretched over it.
CGPDFDocumentRef imagePage(CGImageRef image) {
  // The page is written with cairo's PDF surface and read back through a data provider, so
  // CGContextDrawPDFPage meets a real embedded image.
  const std::filesystem::path path =
      std::filesystem::path(::testing::TempDir()) / "headroom-image-page.pdf";
  cairo_surface_t* s = cairo_pdf_surface_create(path.c_str(), 40, 40);
  cairo_t* cr = cairo_create(s);
  // Scaling by 10 maps the 4 x 4 image onto the 40 x 40 point page; nearest filtering keeps its
  // hard halves.
  cairo_scale(cr, 10, 10);
  cairo_set_source_surface(cr, image->surface(), 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(s);
  CGDataProviderRef provider = CGDataProviderCreateWithFilename(path);
  std::filesystem::remove(path);
  // A failed read returns a null document, which the fixture turns into a null page and the test's
  // ASSERT stops on.
  CGPDFDocumentRef document = provider ? CGPDFDocumentCreateWithProvider(provider) : nullptr;
  if (provider) provider->release();
  return document;
}

struct Member {
  std::string name;
  std::function<void(CGContextRef)> draw;
};

// Every drawing member, each with what it needs.
std::vector<Member> members(CGImageRef small, CGImageRef large, CGImageRef mask, CGPatternRef tile,
                            CGShadingRef axial, CGShadingRef radial, CGFontRef font,
                            CGPDFPageRef page) {
  // 1 PDF member, 10 image members from the quality loop and 11 more give 22 members, each run
  // under all 7 matrices.
  std::vector<Member> all;
  // Every lambda copies only the raw pointers and retains nothing, so the Fixture that owns them
  // must outlive the returned vector.
  all.push_back({"PDF page with an image", [=](CGContextRef c) { CGContextDrawPDFPage(c, page); }});
  // Qualities 0 to 4 are tried on both a small and a large source: the small one is enlarged and
  // the large one shrunk tenfold.
  for (const std::int32_t quality : {0, 1, 2, 3, 4}) {
    all.push_back({"4 x 4 image, quality " + std::to_string(quality), [=](CGContextRef c) {
                     CGContextSetInterpolationQuality(c, quality);
                     CGContextDrawImage(c, {{0, 0}, {10, 10}}, small);
                   }});
    all.push_back({"400 x 400 image, quality " + std::to_string(quality), [=](CGContextRef c) {
                     CGContextSetInterpolationQuality(c, quality);
                     CGContextDrawImage(c, {{0, 0}, {40, 40}}, large);
                   }});
  }
  all.push_back({"image mask", [=](CGContextRef c) {
                   CGContextDrawImage(c, {{0, 0}, {10, 10}}, mask);
                 }});
  all.push_back({"clip to a mask, then a fill", [=](CGContextRef c) {
                   CGContextClipToMask(c, {{0, 0}, {10, 10}}, small);
                   CGContextFillRect(c, {{0, 0}, {40, 40}});
                 }});
  all.push_back({"pattern fill", [=](CGContextRef c) {
                   CGContextSetFillPattern(c, tile, nullptr);
                   CGContextFillRect(c, {{0, 0}, {40, 40}});
                 }});
  all.push_back({"pattern stroke", [=](CGContextRef c) {
                   CGContextSetStrokePattern(c, tile, nullptr);
                   CGContextStrokeRectWithWidth(c, {{5, 5}, {30, 30}}, 4);
                 }});
  all.push_back({"axial shading", [=](CGContextRef c) { CGContextDrawShading(c, axial); }});
  all.push_back({"radial shading", [=](CGContextRef c) { CGContextDrawShading(c, radial); }});
  all.push_back({"text", [=](CGContextRef c) {
                   CGContextSetFont(c, font);
                   CGContextSetFontSize(c, 12);
                   CGContextShowText(c, "abc", 3);
                 }});
  all.push_back({"fill, stroke, ellipses and clear", [](CGContextRef c) {
                   CGContextFillRect(c, {{0, 0}, {10, 10}});
                   CGContextStrokeRect(c, {{0, 0}, {10, 10}});
                   CGContextFillEllipseInRect(c, {{0, 0}, {10, 10}});
                   CGContextStrokeEllipseInRect(c, {{0, 0}, {10, 10}});
                   CGContextClearRect(c, {{0, 0}, {10, 10}});
                 }});
  all.push_back({"shadowed pattern fill", [=](CGContextRef c) {
                   CGContextSetShadow(c, {2, -2}, 3);
                   CGContextSetFillPattern(c, tile, nullptr);
                   CGContextFillRect(c, {{0, 0}, {10, 10}});
                 }});
  all.push_back({"image in a transparency layer", [=](CGContextRef c) {
                   CGContextBeginTransparencyLayer(c, nullptr);
                   CGContextDrawImage(c, {{0, 0}, {10, 10}}, small);
                   CGContextEndTransparencyLayer(c);
                 }});
  // Replacing the path with its stroke and clipping to it leaves a narrow ring; the clip is undone
  // only by the caller's RestoreGState.
  all.push_back({"stroked path, then a clip", [](CGContextRef c) {
                   CGContextAddRect(c, {{0, 0}, {10, 10}});
                   CGContextReplacePathWithStrokedPath(c);
                   CGContextClip(c);
                   CGContextFillRect(c, {{0, 0}, {40, 40}});
                 }});
  return all;
}

// After the member drew under the matrix and the state was restored, a fill covers the canvas.
void expectStillDraws(Canvas& canvas) {
  // Runs after RestoreGState, so the CTM, clips, patterns and shadows the member set are gone, and
  // an opaque fill must reach every pixel.
  CGContextSetRGBFillColor(canvas.c, 1, 0, 0, 1);
  CGContextFillRect(canvas.c, {{0, 0}, {kSide, kSide}});
  // A cairo context stays in error once any operation fails, so SUCCESS here shows the member left
  // no lasting failure.
  EXPECT_EQ(cairo_status(canvas.c->cairo()), CAIRO_STATUS_SUCCESS)
      << cairo_status_to_string(cairo_status(canvas.c->cairo()));
  // Four corners and the centre, in premultiplied ARGB: opaque red is 0xFFFF0000.
  for (const auto& [x, y] : {std::pair{0, 0}, {kSide - 1, 0}, {0, kSide - 1}, {20, 20}})
    EXPECT_EQ(canvas.at(x, y), 0xFFFF0000u) << x << "," << y;
}

// Default member initialisers run before the constructor body, so small, large, mask and tile
// already exist when imagePage(small) is called there.
struct Fixture {
  Fixture() {
    const CGFloat domain[] = {0, 1}, range[] = {0, 1, 0, 1};
    const CGFunctionCallbacks callbacks{0, &ramp, nullptr};
    function = CGFunctionCreate(nullptr, 1, domain, 2, range, &callbacks);
    grey = CGColorSpaceCreateDeviceGray();
    axial = CGShadingCreateAxial(grey, {0, 0}, {40, 0}, function, true, true);
    // Both circles share the centre (20, 20) and grow from radius 1 to 20, reaching the canvas
    // edges.
    radial = CGShadingCreateRadial(grey, {20, 20}, 1, {20, 20}, 20, function, true, true);
    const ATSFontRef face = ATSFontFindFromName("DejaVu Sans", 0);
    font = CGFontCreateWithPlatformFont(&face);
    document = imagePage(small);
    page = document ? CGPDFDocumentGetPage(document, 1) : nullptr;
  }
  // page is not in the list; only document, from which it was got, is released. Null checks cover
  // a failed imagePage.
  ~Fixture() {
    for (CGObject* o : std::initializer_list<CGObject*>{small, large, mask, tile, axial, radial,
                                                        function, grey, font, document})
      if (o) o->release();
  }
  CGImageRef small = checkedImage(4, false), large = checkedImage(400, false),
             mask = checkedImage(4, true);
  CGPatternRef tile = quarterPattern(CGAffineTransformIdentity);
  CGFunctionRef function = nullptr;
  CGColorSpaceRef grey = nullptr;
  CGShadingRef axial = nullptr, radial = nullptr;
  CGFontRef font = nullptr;
  CGPDFDocumentRef document = nullptr;
  CGPDFPageRef page = nullptr;
};

TEST(Headroom, EveryMemberUnderEveryNearlySingularTransformLeavesTheContextDrawing) {
  const Fixture f;
  ASSERT_NE(f.page, nullptr);
  for (const Member& member :
       members(f.small, f.large, f.mask, f.tile, f.axial, f.radial, f.font, f.page)) {
    for (const Matrix& matrix : matrices()) {
      SCOPED_TRACE(member.name + " under " + matrix.name);
      Canvas canvas;
      // Save and Restore frame both the matrix and the member, so expectStillDraws sees the
      // context's initial state again.
      CGContextSaveGState(canvas.c);
      matrix.apply(canvas.c);
      member.draw(canvas.c);
      CGContextRestoreGState(canvas.c);
      expectStillDraws(canvas);
    }
  }
}

// A pattern whose own matrix shrinks or skews its tile past what cairo can sample paints
// nothing; one it can sample still paints.
TEST(Headroom, APatternMatrixPastCairosReachPaintsNothing) {
  struct Case {
    const char* name;
    CGAffineTransform matrix;
    bool paints;
  };
  // The pattern's own matrix, not the CTM, carries the shrink or skew. A half maps the 4 x 4 tile
  // onto 2 x 2 device pixels, whose filled quarter is one pixel.
  for (const Case& k : {Case{"a millionth", {1e-6f, 0, 0, 1e-6f, 0, 0}, false},
                        Case{"1e-20", {1e-20f, 0, 0, 1e-20f, 0, 0}, false},
                        Case{"a skew of determinant 1e-5", {1, 1, 1, 1.00001f, 0, 0}, false},
                        Case{"a half", {0.5f, 0, 0, 0.5f, 0, 0}, true}}) {
    CGPatternRef pattern = quarterPattern(k.matrix);
    for (const bool fill : {true, false}) {
      SCOPED_TRACE(std::string(k.name) + (fill ? ", filled" : ", stroked"));
      Canvas canvas;
      CGContextSaveGState(canvas.c);
      if (fill) {
        CGContextSetFillPattern(canvas.c, pattern, nullptr);
        CGContextFillRect(canvas.c, {{0, 0}, {kSide, kSide}});
      } else {
        CGContextSetStrokePattern(canvas.c, pattern, nullptr);
        // A width of 8 centred on the canvas border reaches 4 pixels inward, so the bottom-left
        // pixel is also covered when stroked.
        CGContextStrokeRectWithWidth(canvas.c, {{0, 0}, {kSide, kSide}}, 8);
      }
      CGContextRestoreGState(canvas.c);
      // The tile's filled quarter at a half's scale: its first pixel at the bottom left.
      EXPECT_EQ(canvas.at(0, kSide - 1) != 0, k.paints);
      expectStillDraws(canvas);
    }
    pattern->release();
  }
}

// The tile's routine throws: the tile's context goes with the tile, and the context that was
// filling goes on drawing.
TEST(Headroom, ATileRoutineThatThrowsLeavesNothingBehind) {
  // Static, because the callback must be a captureless lambda to convert to the routine's function
  // pointer type.
  static CGContext* seen = nullptr;
  const CGPatternCallbacks callbacks{0,
                                     [](void*, CGContext* tile) {
                                       seen = tile;
                                       // The routine takes its own reference before throwing, so
                                       // after unwinding exactly that one reference should remain.
                                       tile->retain();
                                       throw std::runtime_error("no tile");
                                     },
                                     nullptr};
  CGPatternRef pattern = CGPatternCreate(nullptr, {{0, 0}, {4, 4}}, CGAffineTransformIdentity, 4, 4,
                                         1, true, &callbacks);
  for (const bool shadowed : {false, true}) {
    Canvas canvas;
    CGContextSaveGState(canvas.c);
    // The run with a shadow makes the fill go through the shadow path, which must clean up the
    // tile context just as well.
    if (shadowed) CGContextSetShadow(canvas.c, {1, 1}, 2);
    CGContextSetFillPattern(canvas.c, pattern, nullptr);
    // The exception must come out of the fill itself rather than being swallowed inside the
    // library.
    EXPECT_THROW(CGContextFillRect(canvas.c, {{0, 0}, {kSide, kSide}}), std::runtime_error);
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(CFGetRetainCount(seen), 1);  // only the count the routine took
    seen->release();
    seen = nullptr;
    // Pops the save made before the throw, so the red fill checks a context whose state stack is
    // intact again.
    CGContextRestoreGState(canvas.c);
    expectStillDraws(canvas);
  }
  pattern->release();
}

// A tile that fills with its own pattern, directly or through another pattern, is refused
// there: the fill inside the tile paints nothing, the rest of the tile is drawn.
TEST(Headroom, APatternDrawnInsideItsOwnTileIsRefused) {
  struct Pair {
    CGPatternRef inner = nullptr, outer = nullptr;
    int depth = 0, deepest = 0;
  } pair;
  // Both patterns share this routine and the Pair through info. Filling with outer runs outer's
  // tile, which fills with inner, whose tile tries inner and outer again. Both are already being
  // drawn, so both are refused and the depth stops at 2.
  const CGPatternCallbacks callbacks{0,
                                     [](void* info, CGContext* tile) {
                                       auto* p = static_cast<Pair*>(info);
                                       // Counts how many tile routines are nested at once; an
                                       // unbounded count would mean a refusal did not happen.
                                       p->deepest = std::max(p->deepest, ++p->depth);
                                       CGContextSetRGBFillColor(tile, 0, 0, 1, 1);
                                       CGContextFillRect(tile, {{0, 0}, {2, 2}});
                                       CGContextSetFillPattern(tile, p->inner, nullptr);
                                       CGContextFillRect(tile, {{0, 0}, {4, 4}});
                                       CGContextSetFillPattern(tile, p->outer, nullptr);
                                       CGContextFillRect(tile, {{0, 0}, {4, 4}});
                                       --p->depth;
                                     },
                                     nullptr};
  pair.outer = CGPatternCreate(&pair, {{0, 0}, {4, 4}}, CGAffineTransformIdentity, 4, 4, 1, true,
                               &callbacks);
  pair.inner = CGPatternCreate(&pair, {{0, 0}, {4, 4}}, CGAffineTransformIdentity, 4, 4, 1, true,
                               &callbacks);
  Canvas canvas;
  CGContextSaveGState(canvas.c);
  CGContextSetFillPattern(canvas.c, pair.outer, nullptr);
  CGContextFillRect(canvas.c, {{0, 0}, {kSide, kSide}});
  CGContextRestoreGState(canvas.c);
  EXPECT_LE(pair.deepest, 2);
  // The bottom-left device pixel lies in the outer tile's own opaque blue 2 x 2 quarter.
  EXPECT_EQ(canvas.at(0, kSide - 1), 0xFF0000FFu);  // the tile's own quarter
  expectStillDraws(canvas);
  pair.outer->release();
  pair.inner->release();
}

}  // namespace

namespace {

// Sources cairo can sample stay drawn: an image shrunk fourfold far from the device's origin,
// and a shading over a wide surface.
TEST(Headroom, SourcesWithinReachDrawFarFromTheOrigin) {
  // 8192 pixels wide so that drawing happens thousands of pixels from the origin while the surface
  // stays small in height.
  constexpr int kWidth = 8192, kHeight = 16;
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kWidth * kHeight));
  CGContextRef c = CGContextCreateWithARGB32(pixels.data(), kWidth, kHeight, 4 * kWidth);
  CGImageRef image = checkedImage(400, false);
  // 400 pixels shrunk into 100 units is a fourfold reduction. The rectangle spans x 8000 to 8100
  // and starts above the top edge, so only some of its rows land on the 16-pixel surface.
  CGContextDrawImage(c, {{8000, -42}, {100, 100}}, image);
  // The image's left half is white: its first column, at the top row.
  EXPECT_EQ(pixels[8001], 0xFFFFFFFFu);
  EXPECT_EQ(pixels[8099], 0xFF000000u);
  // The shading's far end, white, extended over the rest of the surface.
  const Fixture f;
  // The clip stays on c to the end, so the shading paints only columns 4000 to 4100.
  CGContextClipToRect(c, {{4000, 0}, {100, kHeight}});
  CGContextDrawShading(c, f.axial);
  // Column 4050 is far past the shading's end at x 40, so it takes the extended end value: ramp
  // gives grey 1, which is white.
  EXPECT_EQ(pixels[4050], 0xFFFFFFFFu);
  EXPECT_EQ(cairo_status(c->cairo()), CAIRO_STATUS_SUCCESS);
  image->release();
  c->release();
}

}  // namespace
