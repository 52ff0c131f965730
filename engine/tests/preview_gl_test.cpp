// The offscreen renderer against expectations from the geometry.
#include <gtest/gtest.h>

#include <EGL/egl.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/DrawingTestSeams.h"
#include "engine/EM_File.h"
#include "engine/GlAA.h"
#include "engine/GlAATextures.h"
#include "engine/PreviewPicture.h"
#include "os/GLFunctions.h"
#include "os/NSOpenGLContext.h"
#include "os/NSOpenGLPixelFormat.h"
#include "support/Designs.h"

namespace {

using designs::change;
using designs::design;
using designs::jump;
using designs::stitch;

struct Pixel {
  int b, g, r, a;
  bool operator==(const Pixel&) const = default;
};

Pixel pixel(const PreviewPicture& p, int x, int y) {
  const std::uint8_t* q = p.pixels.data() + y * p.stride + x * 4;
  return {q[0], q[1], q[2], q[3]};
}

constexpr Pixel kWhiteBackground{254, 254, 254, 255};

// Rows (top first) where some pixel differs from the background.
std::vector<int> inkedRows(const PreviewPicture& p) {
  std::vector<int> rows;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x)
      if (!(pixel(p, x, y) == kWhiteBackground)) {
        rows.push_back(y);
        break;
      }
  return rows;
}

// Sum of red minus blue over the picture: which thread colour dominates.
long redOverBlue(const PreviewPicture& p, int x0, int x1) {
  long sum = 0;
  for (int y = 0; y < p.height; ++y)
    for (int x = x0; x < x1; ++x) sum += pixel(p, x, y).r - pixel(p, x, y).b;
  return sum;
}

const std::vector<uint32_t> kRedBlue{0xFF0000, 0x0000FF};

// Sends every picture through the GL while it lives, for the tests of the GL's context,
// framebuffer and drawing paths; small pictures are otherwise drawn in memory.
struct ThroughGL {
  int before = DrawingTestSeams::softwareSideLimit;
  ThroughGL() { DrawingTestSeams::softwareSideLimit = 0; }
  ~ThroughGL() { DrawingTestSeams::softwareSideLimit = before; }
  ThroughGL(const ThroughGL&) = delete;
  ThroughGL& operator=(const ThroughGL&) = delete;
};

TEST(PreviewGL, EmptyDesignIsTheBackground) {
  const EM_File f = design({});
  const auto p = f.PreviewGL({0x123456}, 20, 30);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->width, 30);
  EXPECT_EQ(p->height, 20);
  EXPECT_EQ(p->stride, 120);
  ASSERT_EQ(p->pixels.size(), 30u * 20 * 4);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 30; ++x) ASSERT_EQ(pixel(*p, x, y), kWhiteBackground) << x << "," << y;

  const auto dark = f.PreviewGL({0}, 4, 4, 4.5, 0x804000);
  ASSERT_TRUE(dark);
  EXPECT_EQ(pixel(*dark, 2, 2), (Pixel{0, 64, 128, 255}));
}

TEST(PreviewGL, UpwardStitchesAppearInTheUpperHalf) {
  // A short stitch right, then a long climb: the climb's top is at the picture's top rows.
  const EM_File f = design({stitch(0, 0), stitch(0, 100), stitch(0, 100), stitch(100, 0)});
  const auto p = f.PreviewGL({0xFF0000}, 64, 64);
  ASSERT_TRUE(p);
  const std::vector<int> rows = inkedRows(*p);
  ASSERT_FALSE(rows.empty());
  EXPECT_LT(rows.front(), 12);
  EXPECT_GT(rows.back(), 52);
  // The horizontal stitch at the design's top runs to the right of the climb: ink at the top
  // right, none at the bottom right.
  long topRight = 0, bottomRight = 0;
  for (int y = 0; y < 10; ++y)
    for (int x = 36; x < 64; ++x) {
      topRight += 254 - pixel(*p, x, y).g;
      bottomRight += 254 - pixel(*p, x, 63 - y).g;
    }
  EXPECT_GT(topRight, 0);
  EXPECT_EQ(bottomRight, 0);
}

TEST(PreviewGL, FirstStitchAfterAJumpIsNotDrawn) {
  // Jump to the left edge, then a stitch up that must not draw, then one to the right that does.
  const EM_File f = design({jump(-100, 0), stitch(0, 100), stitch(200, 0)});
  const auto p = f.PreviewGL({0xFF0000}, 100, 100);
  ASSERT_TRUE(p);
  // The design spans 200 x 100 (bw 220, bh 120): s = 100/220, so the vertical stitch lies at
  // x = 50 - 100 s, about 4.5, from the bottom row of ink to the top one.
  const int left = 5;
  const int topRow = inkedRows(*p).front();
  EXPECT_EQ(pixel(*p, left, 50), kWhiteBackground);
  EXPECT_NE(pixel(*p, 50, topRow + 1), kWhiteBackground);

  // With a plain stitch in place of the jump the vertical stitch is there.
  const EM_File drawn = design({stitch(-100, 0), stitch(0, 100), stitch(200, 0)});
  const auto q = drawn.PreviewGL({0xFF0000}, 100, 100);
  ASSERT_TRUE(q);
  EXPECT_NE(pixel(*q, left, 50), kWhiteBackground);
}

TEST(PreviewGL, ColourChangesWalkTheColours) {
  // Left half in the first thread, right half after a change in the second.
  const EM_File f = design({stitch(0, 100), stitch(100, 0), stitch(0, -100), change(),
                            stitch(100, 0), stitch(0, 100), stitch(100, 0), stitch(0, -100)});
  const auto p = f.PreviewGL(kRedBlue, 64, 64);
  ASSERT_TRUE(p);
  EXPECT_GT(redOverBlue(*p, 0, 24), 0);
  EXPECT_LT(redOverBlue(*p, 40, 64), 0);

  const auto swapped = f.PreviewGL({0x0000FF, 0xFF0000}, 64, 64);
  EXPECT_LT(redOverBlue(*swapped, 0, 24), 0);
}

TEST(PreviewGL, RepeatedCallsGiveIdenticalPictures) {
  std::vector<StitchData> records;
  for (int i = 0; i < 300; ++i) records.push_back(stitch((i * 37) % 61 - 30, (i * 53) % 47 - 23));
  const EM_File f = design(records);
  const auto a = f.PreviewGL({0x3366CC}, 50, 70);
  const auto b = f.PreviewGL({0x3366CC}, 50, 70);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->pixels, b->pixels);
  EXPECT_NE(inkedRows(*a).size(), 0u);
}

TEST(PreviewGL, PictureAfterOtherDrawingsEqualsTheFirst) {
  std::vector<StitchData> records;
  for (int i = 0; i < 300; ++i) {
    records.push_back(stitch((i * 37) % 61 - 30, (i * 53) % 47 - 23));
    if (i == 150) records.push_back(change());
  }
  const EM_File f = design(records);
  const auto draw = [&] { return f.PreviewGL(kRedBlue, 50, 70); };
  const auto breakFramebuffer = [] {
    os::GLFunctions::get().framebufferRenderbuffer(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT,
                                                   GL_RENDERBUFFER_EXT, 0);
  };
  const auto disableBatching = [] { glAA::glAADisable(glAA::kGLAA_VERTEX_ARRAY); };
  const std::vector<std::pair<const char*, std::function<void()>>> interludes{
      {"other size, weight and background", [&] { f.PreviewGL(kRedBlue, 90, 30, 9, 0x102030); }},
      {"composite",
       [&] {
         PreviewPicture pic{70, 50, 280, std::vector<std::uint8_t>(280 * 50, 90)};
         f.PreviewGLA(pic, 2, {2}, kRedBlue, 10, 200, 0.5);
       }},
      {"unusable size", [&] { f.PreviewGL(kRedBlue, 0, 70); }},
      {"framebuffer lost",
       [&] {
         DrawingTestSeams::beforeSecondFramebufferCheck = breakFramebuffer;
         f.PreviewGL(kRedBlue, 50, 70);
         DrawingTestSeams::beforeSecondFramebufferCheck = nullptr;
       }},
      {"immediate drawing",
       [&] {
         DrawingTestSeams::beforeSecondFramebufferCheck = disableBatching;
         f.PreviewGL(kRedBlue, 50, 70);
         DrawingTestSeams::beforeSecondFramebufferCheck = nullptr;
       }},
  };
  // Both ways of drawing, each after the GL's drawings went wrong in every way they can.
  for (const bool inMemory : {true, false}) {
    SCOPED_TRACE(inMemory ? "in memory" : "through the GL");
    std::optional<ThroughGL> path;
    if (!inMemory) path.emplace();
    const auto first = draw();
    ASSERT_TRUE(first);
    testing::internal::CaptureStderr();
    for (const auto& [name, interlude] : interludes) {
      {
        const ThroughGL interludeThroughGL;
        interlude();
      }
      const auto again = draw();
      ASSERT_TRUE(again) << name;
      EXPECT_EQ(again->pixels, first->pixels) << name;
    }
    testing::internal::GetCapturedStderr();
  }
}

std::vector<GLuint> forgottenTextures;
int forgottenStillThere = 0;

TEST(PreviewGL, TexturesForgottenElsewhereDoNotPileUp) {
  const ThroughGL throughGL;
  // Leaving a context makes the primitives forget their texture names, and the next picture
  // makes new ones; the old ones must not stay behind in a context that lives on.
  const EM_File f = design({stitch(10, 10)});
  ASSERT_TRUE(f.PreviewGL({0}, 8, 8));
  forgottenTextures = {glAA::glAA_texture(0), glAA::glAA_texture(1)};
  glAA::glAAExit();
  DrawingTestSeams::beforeSecondFramebufferCheck = [] {
    for (GLuint name : forgottenTextures)
      if (name != glAA::glAA_texture(0) && name != glAA::glAA_texture(1))
        forgottenStillThere += glIsTexture(name);
  };
  const auto p = f.PreviewGL({0}, 8, 8);
  DrawingTestSeams::beforeSecondFramebufferCheck = nullptr;
  ASSERT_TRUE(p);
  EXPECT_EQ(forgottenStillThere, 0);
}

EGLDisplay keptDisplay = EGL_NO_DISPLAY;
EGLContext keptContext = EGL_NO_CONTEXT;

TEST(PreviewGL, KeptContextHoldsNoClientArraysBetweenCalls) {
  const ThroughGL throughGL;
  // The primitives' ring is freed when they leave another context; the renderer's context,
  // which lives on, must not be left pointing into it.
  DrawingTestSeams::beforeSecondFramebufferCheck = [] {
    keptDisplay = eglGetCurrentDisplay();
    keptContext = eglGetCurrentContext();
  };
  const auto p = design({stitch(10, 10)}).PreviewGL({0}, 8, 8);
  DrawingTestSeams::beforeSecondFramebufferCheck = nullptr;
  ASSERT_TRUE(p);
  glAA::glAAExit();
  ASSERT_NE(keptContext, EGL_NO_CONTEXT);
  ASSERT_TRUE(eglMakeCurrent(keptDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, keptContext));
  for (auto [array, pointer] : {std::pair{GL_COLOR_ARRAY, GL_COLOR_ARRAY_POINTER},
                                {GL_TEXTURE_COORD_ARRAY, GL_TEXTURE_COORD_ARRAY_POINTER},
                                {GL_VERTEX_ARRAY, GL_VERTEX_ARRAY_POINTER}}) {
    void* at = &keptContext;
    glGetPointerv(pointer, &at);
    EXPECT_FALSE(glIsEnabled(array)) << array;
    EXPECT_EQ(at, nullptr) << array;
  }
  eglMakeCurrent(keptDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

TEST(PreviewGL, TooFewColoursAnswerNilWithoutMessage) {
  const EM_File f = design({stitch(10, 10), change(), stitch(10, 10)});
  testing::internal::CaptureStderr();
  EXPECT_FALSE(f.PreviewGL({0xFF0000}, 10, 10));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EM_File negative = design({});
  negative.data.ColorCount = -1;  // compared unsigned: more than any array holds
  EXPECT_FALSE(negative.PreviewGL({1, 2, 3}, 10, 10));
}

TEST(PreviewGL, UnusableSizesAnswerNilWithTheFirstMessage) {
  const EM_File f = design({stitch(10, 10)});
  for (auto [h, w] : {std::pair{0, 10}, {10, 0}, {-5, 10}, {10, 1 << 20}}) {
    testing::internal::CaptureStderr();
    EXPECT_FALSE(f.PreviewGL({0}, h, w)) << h << "x" << w;
    EXPECT_NE(testing::internal::GetCapturedStderr().find(
                  "Hoopkit:DST_DrawPreviewGL: Failed setting up OpenGL framebuffer. (1)"),
              std::string::npos);
  }
}

TEST(PreviewGL, FramebufferLostAfterSetUpAnswersNilWithTheSecondMessage) {
  const ThroughGL throughGL;
  DrawingTestSeams::beforeSecondFramebufferCheck = [] {
    os::GLFunctions::get().framebufferRenderbuffer(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT,
                                                   GL_RENDERBUFFER_EXT, 0);
  };
  testing::internal::CaptureStderr();
  const auto p = design({stitch(10, 10)}).PreviewGL({0}, 10, 10);
  const std::string log = testing::internal::GetCapturedStderr();
  DrawingTestSeams::beforeSecondFramebufferCheck = nullptr;
  EXPECT_FALSE(p);
  EXPECT_NE(log.find("Hoopkit:DST_DrawPreviewGL: Failed setting up OpenGL framebuffer. (2)"),
            std::string::npos);
}

TEST(PreviewGL, CallersContextIsCurrentAgainOnEveryWayOut) {
  const ThroughGL throughGL;
  const os::NSOpenGLPixelFormatAttribute attributes[] = {0};
  auto format = os::NSOpenGLPixelFormat::initWithAttributes(attributes);
  ASSERT_TRUE(format);
  auto mine = os::NSOpenGLContext::initWithFormat(*format, nullptr);
  ASSERT_TRUE(mine && mine->makeCurrentContext());
  const EM_File f = design({stitch(10, 10)});
  testing::internal::CaptureStderr();
  EXPECT_TRUE(f.PreviewGL({0}, 10, 10));
  EXPECT_EQ(eglGetCurrentContext(), mine->eglContext());
  EXPECT_FALSE(f.PreviewGL({0}, 0, 10));
  EXPECT_EQ(eglGetCurrentContext(), mine->eglContext());
  testing::internal::GetCapturedStderr();
}

TEST(PreviewGL, CountsBeyondTheListNeverReadPastIt) {
  // A stitch count larger than the list, and more colour changes than colours (a design whose
  // read stopped half-way keeps ColorCount 0 while its list holds changes).
  EM_File f = design({stitch(50, 0), change(), stitch(0, 50), change(), stitch(-50, 0)});
  f.data.StitchCount = 1000;
  f.data.ColorCount = 0;
  const auto p = f.PreviewGL({}, 32, 32);
  ASSERT_TRUE(p);
  EXPECT_FALSE(inkedRows(*p).empty());
  const auto q = f.PreviewGL({0xFF0000}, 32, 32);
  ASSERT_TRUE(q);
  EXPECT_GT(redOverBlue(*q, 0, 32), 0);  // later threads keep the only colour there is
}

TEST(PreviewGL, ImmediateAndBatchedDrawingGiveTheSamePixels) {
  const ThroughGL throughGL;
  // Two thousand stitches cross several ring sub-buffers.
  std::vector<StitchData> records;
  for (int i = 0; i < 2000; ++i) records.push_back(stitch((i * 29) % 41 - 20, (i * 31) % 37 - 18));
  const EM_File f = design(records);
  const auto batched = f.PreviewGL({0xCC8844}, 80, 80);
  DrawingTestSeams::beforeSecondFramebufferCheck = [] {
    glAA::glAADisable(glAA::kGLAA_VERTEX_ARRAY);
  };
  const auto immediate = f.PreviewGL({0xCC8844}, 80, 80);
  DrawingTestSeams::beforeSecondFramebufferCheck = nullptr;
  ASSERT_TRUE(batched && immediate);
  EXPECT_EQ(batched->pixels, immediate->pixels);
}

TEST(PreviewGL, BatchedDrawingOfARealDesignEqualsImmediateByteForByte) {
  const ThroughGL throughGL;
  // Colour bytes that a normalised byte array and an immediate colour call convert differently
  // show up as single-unit differences where many stitches blend over each other.
  const EM_File star(std::string(BRODELLE_TEST_DATA) + "/Star.DST", 0);
  ASSERT_EQ(star.data.Error, 0);
  ASSERT_GT(star.data.StitchCount, 1000);
  const auto palette = [&](std::uint32_t first, std::uint32_t step) {
    std::vector<uint32_t> colors;
    for (int i = 0; i < std::max(1, star.data.ColorCount); ++i)
      colors.push_back((first + step * static_cast<std::uint32_t>(i)) & 0xFFFFFF);
    return colors;
  };
  const std::vector<std::vector<uint32_t>> palettes{
      palette(0x2E7D32, 0x1F3B57), palette(0xFFD54F, 0x0B1C2D), palette(0x123456, 0x0A0B0C)};
  for (int size : {176, 512})
    for (const auto& colors : palettes) {
      const auto batched = star.PreviewGL(colors, size, size);
      DrawingTestSeams::beforeSecondFramebufferCheck = [] {
        glAA::glAADisable(glAA::kGLAA_VERTEX_ARRAY);
      };
      const auto immediate = star.PreviewGL(colors, size, size);
      DrawingTestSeams::beforeSecondFramebufferCheck = nullptr;
      ASSERT_TRUE(batched && immediate);
      EXPECT_TRUE(batched->pixels == immediate->pixels) << size << " " << std::hex << colors[0];
    }
}

}  // namespace

namespace {

TEST(PreviewGL, NeedsNoSeparateBlendFactorsWherePreviewGLADoes) {
  const ThroughGL throughGL;
  const EM_File f = design({stitch(10, 10)});
  const auto with = f.PreviewGL({0}, 12, 12);
  DrawingTestSeams::withoutSeparateBlend = true;
  const auto without = f.PreviewGL({0}, 12, 12);
  PreviewPicture picture{12, 12, 48, std::vector<std::uint8_t>(12 * 12 * 4)};
  const bool composited = f.PreviewGLA(picture, 4.5, {}, {0});
  DrawingTestSeams::withoutSeparateBlend = false;
  ASSERT_TRUE(with && without);
  EXPECT_EQ(without->pixels, with->pixels);
  EXPECT_FALSE(composited);
}

}  // namespace

namespace {

// Green of the picture's pixel on the stitch's centre line, over the middle's.
double shadeRatio(const PreviewPicture& p, int x, int y, int middle) {
  return double(pixel(p, x, y).g) / pixel(p, middle, y).g;
}

TEST(PreviewGL, StitchesDarkenTowardsTheirEndsUnderAShadowOfHalfAlpha) {
  // A long stitch of 190 pixels from x = 4.8 to 195.2 on row 30, thick enough that its centre
  // line is fully covered. A black shadow of alpha 0.5 at each end fades to none at the middle,
  // so half-way between an end and the middle a quarter of the light is gone.
  const auto p = design({stitch(400, 0)}).PreviewGL({0xFFFFFF}, 60, 200, 20, 0x000000);
  ASSERT_TRUE(p);
  ASSERT_GT(pixel(*p, 100, 30).g, 100);
  for (int x : {52, 148}) EXPECT_NEAR(shadeRatio(*p, x, 30, 100), 1 - 0.5 / 2, 0.02) << x;
  EXPECT_LT(pixel(*p, 20, 30).g, pixel(*p, 52, 30).g);
  EXPECT_LT(pixel(*p, 180, 30).g, pixel(*p, 148, 30).g);
}

TEST(PreviewGL, ColourWordsKeepOnlyTheirLowTwentyFourBits) {
  const EM_File f = design({stitch(20, 10), change(), stitch(-10, 20)});
  const auto plain = f.PreviewGL({0x0000FF, 0x00FF00}, 40, 40);
  const auto high = f.PreviewGL({0xFF0000FF, 0x8100FF00}, 40, 40);
  ASSERT_TRUE(plain && high);
  EXPECT_EQ(high->pixels, plain->pixels);
}

// Bands of a 64-pixel picture of: a stitch 40 right, a record of the type 40 up, a stitch 40
// left. Whether each of the three is inked.
struct Inked {
  bool first, move, last;
  bool operator==(const Inked&) const = default;
};

bool inkedNear(const PreviewPicture& p, int cx, int cy) {
  for (int y = cy - 1; y <= cy + 1; ++y)
    for (int x = cx - 1; x <= cx + 1; ++x)
      if (pixel(p, x, y).g < 200) return true;
  return false;
}

TEST(PreviewGL, EveryRecordTypeDrawsOrSkipsAsItMust) {
  struct Case {
    int32_t type;
    Inked inked;
  } cases[] = {
      {0, {true, true, true}},  {1, {true, false, false}}, {2, {true, false, true}},
      {3, {true, false, true}}, {4, {true, false, false}}, {5, {true, false, false}},
      {6, {true, false, true}}, {7, {true, false, true}},  {8, {true, false, true}},
      {9, {true, false, true}}, {10, {true, false, true}}, {11, {true, false, true}},
  };
  for (const Case& c : cases) {
    const auto p =
        design({stitch(40, 0), {0, 40, c.type, 0}, stitch(-40, 0)}).PreviewGL({0, 0}, 64, 64, 2);
    ASSERT_TRUE(p) << c.type;
    // The design is 40 by 40 in a 60 by 60 frame: its corners at 10.7 and 53.3 pixels, the
    // first stitch along the bottom, the move up the right side, the last along the top.
    const Inked got{inkedNear(*p, 32, 53), inkedNear(*p, 53, 32), inkedNear(*p, 32, 10)};
    EXPECT_EQ(got, c.inked) << "type " << c.type;
  }
}

}  // namespace

namespace {

TEST(PreviewGL, ATransparentBackgroundOverWhiteIsThePictureOnWhite) {
  const EM_File f = design({stitch(20, 10), change(), stitch(-10, 20), stitch(15, -25)});
  const auto opaque = f.PreviewGL(kRedBlue, 40, 48, 4.5, 0xFFFFFF);
  const auto clear = f.PreviewGL(kRedBlue, 40, 48, 4.5, 0xFFFFFFFF);
  ASSERT_TRUE(opaque && clear);
  EXPECT_EQ(pixel(*clear, 0, 0), (Pixel{0, 0, 0, 0})) << "nothing where nothing is stitched";
  int inked = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 48; ++x) {
      const Pixel c = pixel(*clear, x, y), o = pixel(*opaque, x, y);
      inked += c.a > 0;
      ASSERT_LE(std::max({c.b, c.g, c.r}), c.a) << "premultiplied at " << x << "," << y;
      // Premultiplied colour over white (the opaque picture's 254) against the opaque picture.
      const auto over = [&](int channel) { return channel + 254 * (255 - c.a) / 255; };
      ASSERT_NEAR(over(c.b), o.b, 3) << x << "," << y;
      ASSERT_NEAR(over(c.g), o.g, 3) << x << "," << y;
      ASSERT_NEAR(over(c.r), o.r, 3) << x << "," << y;
    }
  EXPECT_GT(inked, 40);
}

}  // namespace

namespace {

TEST(PreviewGL, ATransparentBackgroundWithoutSeparateBlendIsOpaque) {
  const ThroughGL throughGL;
  const EM_File f = design({stitch(20, 10)});
  DrawingTestSeams::withoutSeparateBlend = true;
  const auto p = f.PreviewGL({0x0000FF}, 20, 20, 4.5, 0xFFFFFFFF);
  DrawingTestSeams::withoutSeparateBlend = false;
  ASSERT_TRUE(p);
  EXPECT_EQ(pixel(*p, 0, 0), kWhiteBackground);
  for (std::size_t i = 3; i < p->pixels.size(); i += 4) ASSERT_EQ(p->pixels[i], 255);
}

}  // namespace
