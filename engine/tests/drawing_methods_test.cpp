// Composite drawing onto a picture and drawing into a caller's view.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/DrawingTestSeams.h"
#include "engine/EM_File.h"
#include "engine/GlAAState.h"
#include "engine/GlAATextures.h"
#include "engine/PreviewPicture.h"
#include "os/GLFunctions.h"
#include "support/CallerView.h"
#include "support/Designs.h"

namespace {

using designs::change;
using designs::design;
using designs::stitch;

// Two threads side by side: thread 1 a vertical bar on the left, thread 2 one on the right.
const EM_File kTwoBars = design({{0, 0, 0, 0},
                                 {0, 20, 0, 0},
                                 {0, 20, 0, 0},
                                 {40, 0, 1, 0},
                                 {0, 0, 2, 0},
                                 {0, -20, 0, 0},
                                 {0, -20, 0, 0}});
const std::vector<uint32_t> kRedBlue{0xFF0000, 0x0000FF};

PreviewPicture grey(int32_t w, int32_t h) {
  PreviewPicture p{w, h, 4 * w, std::vector<std::uint8_t>(static_cast<std::size_t>(4 * w * h))};
  for (std::size_t i = 0; i < p.pixels.size(); i += 4)
    p.pixels[i] = p.pixels[i + 1] = p.pixels[i + 2] = 100, p.pixels[i + 3] = 255;
  return p;
}

// Columns of the picture where ink differs from the plain grey.
std::vector<int> inkedColumns(const PreviewPicture& p) {
  std::vector<int> columns;
  for (int x = 0; x < p.width; ++x)
    for (int y = 0; y < p.height; ++y)
      if (p.pixels[y * p.stride + x * 4 + 1] != 100) {
        columns.push_back(x);
        break;
      }
  return columns;
}

TEST(PreviewGLA, CompositesTheChosenThreadsOverThePicture) {
  PreviewPicture all = grey(40, 40);
  ASSERT_TRUE(kTwoBars.PreviewGLA(all, 4.5, {}, kRedBlue, 0, -1, 0.5));
  const std::vector<int> both = inkedColumns(all);
  ASSERT_FALSE(both.empty());
  EXPECT_LT(both.front(), 15);
  EXPECT_GT(both.back(), 25);

  PreviewPicture second = grey(40, 40);
  ASSERT_TRUE(kTwoBars.PreviewGLA(second, 4.5, {2}, kRedBlue, 0, -1, 0.5));
  const std::vector<int> right = inkedColumns(second);
  ASSERT_FALSE(right.empty());
  EXPECT_GT(right.front(), 20);
  // The second thread's pixels are those of the whole drawing: shading does not depend on which
  // threads are drawn.
  for (int x : right)
    for (int y = 0; y < 40; ++y)
      EXPECT_EQ(second.pixels[y * 160 + x * 4], all.pixels[y * 160 + x * 4]) << x << "," << y;
}

TEST(PreviewGLA, NothingWalkedLeavesThePictureAndCountsAreBounded) {
  PreviewPicture p = grey(20, 20);
  const PreviewPicture before = p;
  ASSERT_TRUE(kTwoBars.PreviewGLA(p, 4.5, {}, kRedBlue, 0, 0, 1));
  EXPECT_EQ(p.pixels, before.pixels);
  // endStitch beyond the list walks the list only.
  ASSERT_TRUE(kTwoBars.PreviewGLA(p, 4.5, {}, kRedBlue, 0, 1000, 0.3));
  EXPECT_NE(p.pixels, before.pixels);
  EXPECT_FALSE(kTwoBars.PreviewGLA(p, 4.5, {}, {0xFF0000}, 0, -1, 1));  // too few colours
  PreviewPicture empty;
  EXPECT_FALSE(kTwoBars.PreviewGLA(empty, 4.5, {}, kRedBlue, 0, -1, 1));
}

class ViewDrawing : public testing::Test {
 protected:
  void SetUp() override {
    view_ = std::make_unique<CallerView>(kSize);
    ASSERT_TRUE(view_->ready());
    glClearColor(1, 1, 1, 1);
  }
  void TearDown() override { view_.reset(); }

  // The view's pixels, RGBA, rows from the bottom.
  static std::vector<std::uint8_t> pixels() {
    std::vector<std::uint8_t> rgba(kSize * kSize * 4);
    glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
  }
  static bool inked(const std::vector<std::uint8_t>& rgba, double x, double y) {
    const int px = static_cast<int>(std::floor(x)), py = static_cast<int>(std::floor(y));
    return rgba[(py * kSize + px) * 4 + 1] < 250;
  }

  // Rows (counted from the view's bottom) and columns holding ink.
  void extent(int& minX, int& maxX, int& minY, int& maxY) {
    std::vector<std::uint8_t> rgba(kSize * kSize * 4);
    glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    minX = minY = kSize, maxX = maxY = -1;
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x)
        if (rgba[(y * kSize + x) * 4 + 1] < 250) {
          minX = std::min(minX, x), maxX = std::max(maxX, x);
          minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
  }

  static constexpr int kSize = 64;
  std::unique_ptr<CallerView> view_;
};

TEST_F(ViewDrawing, DesignIsUprightAroundTheViewCentreAndPrimitivesAreReleased) {
  // A stitch upward from the centre, at scale 0.5: the centre is at (0, 20), so the stitch runs
  // from 10 below to 10 above the view's centre, upwards in view rows.
  const EM_File up = design({{0, 40, 0, 0}});
  ASSERT_TRUE(up.PreviewGLAV(kSize, kSize, {}, {0xFF0000}, true, 4.5, 0, -1, 0, 0, 0.5, 0.5));
  int minX, maxX, minY, maxY;
  extent(minX, maxX, minY, maxY);
  EXPECT_NEAR((minX + maxX) / 2.0, 32, 1.5);
  EXPECT_NEAR(minY, 22, 2);
  EXPECT_NEAR(maxY, 42, 2);
  EXPECT_FALSE(glAA::state().ring);  // the view drawing releases the primitives

  // A translation moves it; the mouse position moves that pixel to the centre.
  ASSERT_TRUE(up.PreviewGLAV(kSize, kSize, {}, {0xFF0000}, true, 4.5, 0, -1, 10, 0, 0.5, 0.5));
  extent(minX, maxX, minY, maxY);
  EXPECT_NEAR((minX + maxX) / 2.0, 42, 1.5);
  ASSERT_TRUE(
      up.PreviewGLAV(kSize, kSize, {}, {0xFF0000}, true, 4.5, 0, -1, 0, 0, 0.5, 0.5, 41, 31));
  extent(minX, maxX, minY, maxY);
  EXPECT_NEAR((minX + maxX) / 2.0, 23, 1.5);
}

TEST_F(ViewDrawing, DesignPointsLandWhereTheViewTransformPutsThem) {
  // An L: up the left side, then along the top. Its centre is (15, 20).
  const EM_File ell = design({stitch(0, 40), stitch(30, 0)});
  struct Case {
    double tx, ty, sx, sy;
    int mouseX, mouseY;
  };
  for (Case c :
       {Case{0, 0, 1, 1, -1, -1}, Case{-8, 4, 1, 1, -1, -1}, Case{0, 0, 0.5, 0.5, -1, -1},
        Case{3, -2, 1, -1, -1, -1}, Case{0, 0, 1, 1, 40, 28}, Case{2, 1, 0.5, 1, 20, 35}}) {
    ASSERT_TRUE(ell.PreviewGLAV(kSize, kSize, {}, {0xFF0000}, true, 4.5, 0, -1, c.tx, c.ty, c.sx,
                                c.sy, c.mouseX, c.mouseY));
    // Design point (X, Y) at the view's centre plus the translation plus the scaled offset from
    // the design's centre, y counted upwards; the mouse pixel's centre then moves to the view's.
    const auto at = [&](double X, double Y) {
      double x = kSize / 2.0 + c.tx + c.sx * (X - 15), y = kSize / 2.0 + c.ty + c.sy * (Y - 20);
      if (c.mouseX != -1) x -= c.mouseX + 0.5 - kSize / 2.0, y -= c.mouseY + 0.5 - kSize / 2.0;
      return std::pair{x, y};
    };
    const std::vector<std::uint8_t> rgba = pixels();
    const auto [barX, barY] = at(24, 40);  // on the top bar
    const auto [offX, offY] = at(24, 0);   // below the bar's end, where nothing is stitched
    EXPECT_TRUE(inked(rgba, barX, barY)) << c.tx << " " << c.sy << " " << c.mouseX;
    EXPECT_FALSE(inked(rgba, offX, offY)) << c.tx << " " << c.sy << " " << c.mouseX;
  }
}

TEST_F(ViewDrawing, PartsAreDrawnAsInTheWholeDrawing) {
  // Thread 1 zigzags on the left for records 0 to 98; record 99 changes thread and moves right;
  // thread 2 zigzags on the right from record 100 on.
  std::vector<StitchData> records;
  for (int i = 0; i < 99; ++i) records.push_back(stitch(i % 2 ? -10 : 10, 1));
  records.push_back(change(50, -99));
  for (int i = 0; i < 99; ++i) records.push_back(stitch(i % 2 ? -10 : 10, 1));
  const EM_File f = design(records);
  const auto draw = [&](const std::vector<int32_t>& drawColors, int32_t startStitch) {
    EXPECT_TRUE(f.PreviewGLAV(kSize, kSize, drawColors, kRedBlue, true, 4.5, startStitch, -1, 0, 0,
                              0.5, 0.5));
    return pixels();
  };
  const std::vector<std::uint8_t> whole = draw({}, 0);
  const std::vector<std::uint8_t> blank(whole.size(), 255);
  struct Case {
    std::vector<int32_t> drawColors;
    int32_t startStitch;
    bool left, right;
  };
  for (const Case& c : {Case{{2}, 0, false, true}, Case{{}, 100, false, true},
                        Case{{1}, 0, true, false}, Case{{1}, 100, false, false}}) {
    const std::vector<std::uint8_t> part = draw(c.drawColors, c.startStitch);
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        const bool drawn = x < kSize / 2 ? c.left : c.right;
        const auto i = static_cast<std::ptrdiff_t>(y * kSize + x) * 4;
        ASSERT_TRUE(
            std::equal(part.begin() + i, part.begin() + i + 4, (drawn ? whole : blank).begin() + i))
            << c.startStitch << " at " << x << "," << y;
      }
  }
}

TEST_F(ViewDrawing, SetupPutsTheContextInTheDrawingStateAndDrawsNothing) {
  glClear(GL_COLOR_BUFFER_BIT);
  const std::vector<std::uint8_t> before = pixels();
  ASSERT_TRUE(kTwoBars.Setup_OpenGL(3));
  EXPECT_EQ(pixels(), before);
  for (auto [cap, on] : {std::pair{GL_BLEND, true},
                         {GL_ALPHA_TEST, true},
                         {GL_TEXTURE_2D, true},
                         {GL_LIGHTING, false},
                         {GL_DITHER, false},
                         {GL_DEPTH_TEST, false}})
    EXPECT_EQ(glIsEnabled(cap), on) << cap;
  for (auto [name, value] : {std::pair{GL_BLEND_SRC_RGB, GL_SRC_ALPHA},
                             {GL_BLEND_DST_RGB, GL_ONE_MINUS_SRC_ALPHA},
                             {GL_BLEND_SRC_ALPHA, GL_ONE_MINUS_DST_ALPHA},
                             {GL_BLEND_DST_ALPHA, GL_ONE},
                             {GL_SHADE_MODEL, GL_SMOOTH},
                             {GL_UNPACK_ALIGNMENT, 1}}) {
    GLint got = -1;
    glGetIntegerv(name, &got);
    EXPECT_EQ(got, value) << name;
  }
  GLint bound = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  EXPECT_EQ(static_cast<GLuint>(bound), glAA::glAA_texture(0));
  EXPECT_NE(bound, 0);
  EXPECT_EQ(glAA::state().line.size, 3);
  glAA::glAAExit();
}

TEST_F(ViewDrawing, IncompleteFramebufferOrMissingBlendAnswersFalse) {
  struct Case {
    const char* name;
    void (*breakIt)();
  };
  for (Case c :
       {Case{"no surface", [] { os::GLFunctions::get().bindFramebuffer(GL_FRAMEBUFFER_EXT, 0); }},
        Case{"no attachment",
             [] {
               os::GLFunctions::get().framebufferRenderbuffer(
                   GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_RENDERBUFFER_EXT, 0);
             }},
        Case{"no storage",
             [] {
               os::GLFunctions::get().renderbufferStorage(GL_RENDERBUFFER_EXT, GL_RGBA8, 0, 0);
             }},
        Case{"no separate blend", [] { DrawingTestSeams::withoutSeparateBlend = true; }}}) {
    glClear(GL_COLOR_BUFFER_BIT);
    c.breakIt();
    EXPECT_FALSE(kTwoBars.Setup_OpenGL(4.5)) << c.name;
    EXPECT_FALSE(
        kTwoBars.PreviewGLAV(kSize, kSize, {}, kRedBlue, false, 4.5, 0, -1, 0, 0, 0.5, 0.5))
        << c.name;
    DrawingTestSeams::withoutSeparateBlend = false;
    // Whole again, the view draws.
    view_->restore();
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_TRUE(kTwoBars.PreviewGLAV(kSize, kSize, {}, kRedBlue, false, 4.5, 0, -1, 0, 0, 0.5, 0.5))
        << c.name;
  }
  // Without separate blending nothing is drawn with whatever blend happens to be set.
  DrawingTestSeams::withoutSeparateBlend = true;
  glClear(GL_COLOR_BUFFER_BIT);
  const std::vector<std::uint8_t> before = pixels();
  EXPECT_FALSE(kTwoBars.PreviewGLAV(kSize, kSize, {}, kRedBlue, false, 4.5, 0, -1, 0, 0, 0.5, 0.5));
  DrawingTestSeams::withoutSeparateBlend = false;
  EXPECT_EQ(pixels(), before);
}

}  // namespace

namespace {

TEST_F(ViewDrawing, CallersTexturesSurviveTheModulesTextures) {
  // The module's texture names are first made in the offscreen renderer's own context.
  DrawingTestSeams::softwareSideLimit = 0;
  const bool drawn = kTwoBars.PreviewGL(kRedBlue, 16, 16) != nullptr;
  DrawingTestSeams::softwareSideLimit = glAA::kSoftwareSideLimit;
  ASSERT_TRUE(drawn);
  ASSERT_NE(glAA::glAA_texture(0), 0u);
  // The view holds textures of its own, under the names a fresh context gives out first.
  GLuint mine[8];
  glGenTextures(8, mine);
  const std::uint8_t texel[4] = {0x12, 0x34, 0x56, 0x78};
  for (GLuint name : mine) {
    glBindTexture(GL_TEXTURE_2D, name);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
  }
  auto expectMineIntact = [&](const char* when) {
    for (GLuint name : mine) {
      ASSERT_TRUE(glIsTexture(name)) << when << " " << name;
      glBindTexture(GL_TEXTURE_2D, name);
      GLint width = 0;
      glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
      // Checked first: the texel is read into room for one.
      ASSERT_EQ(width, 1) << when << " " << name;
      std::uint8_t got[4] = {};
      glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, got);
      EXPECT_TRUE(std::equal(got, got + 4, texel)) << when << " " << name;
    }
  };
  ASSERT_TRUE(kTwoBars.Setup_OpenGL(4.5));
  expectMineIntact("after set-up");
  for (GLuint name : mine) EXPECT_NE(name, glAA::glAA_texture(0));
  glAA::glAAExit();
  expectMineIntact("after exit");
}

}  // namespace

namespace {

PreviewPicture black(int32_t w, int32_t h) {
  PreviewPicture p{w, h, 4 * w, std::vector<std::uint8_t>(static_cast<std::size_t>(4 * w * h))};
  for (std::size_t i = 3; i < p.pixels.size(); i += 4) p.pixels[i] = 255;
  return p;
}

int green(const PreviewPicture& p, int x, int y) {
  return p.pixels[y * p.stride + x * 4 + 1];
}

TEST(PreviewGLA, StitchesDarkenTowardsTheirEndsUnderAShadowOfAlphaPoint45) {
  // 400 units at scale 0.45: from x = 10 to 190 on row 30; a quarter of the way in, the shadow
  // has half its alpha.
  PreviewPicture p = black(200, 60);
  ASSERT_TRUE(design({stitch(400, 0)}).PreviewGLA(p, 20, {}, {0xFFFFFF}, 0, -1, 0.45));
  const double middle = green(p, 100, 30);
  ASSERT_GT(middle, 100);
  for (int x : {55, 145}) EXPECT_NEAR(green(p, x, 30) / middle, 1 - 0.45 / 2, 0.02) << x;
  EXPECT_LT(green(p, 20, 30), green(p, 55, 30));
}

TEST(PreviewGLA, TheDesignsTopIsThePicturesTop) {
  // An L: up the left side, then along the top, drawn onto a picture whose first row is its top.
  PreviewPicture p = grey(40, 40);
  ASSERT_TRUE(
      design({stitch(0, 40), stitch(30, 0)}).PreviewGLA(p, 4.5, {}, {0xFF0000}, 0, -1, 0.6));
  int busiest = -1, most = 0;
  for (int y = 0; y < 40; ++y) {
    int inked = 0;
    for (int x = 0; x < 40; ++x) inked += p.pixels[y * p.stride + x * 4 + 1] != 100;
    if (inked > most) most = inked, busiest = y;
  }
  EXPECT_LT(busiest, 15) << "the horizontal stroke is in the upper rows";
  // The upright stroke is on the left.
  EXPECT_NE(p.pixels[20 * p.stride + 12 * 4 + 1], 100);
  EXPECT_EQ(p.pixels[30 * p.stride + 30 * 4 + 1], 100);
}

TEST_F(ViewDrawing, StitchesDarkenTowardsTheirEndsUnderAShadowOfAlphaPoint4) {
  // 400 units at scale 0.15: from x = 2 to 62 on the middle row, 9 pixels wide.
  glClearColor(0, 0, 0, 1);
  ASSERT_TRUE(design({stitch(400, 0)})
                  .PreviewGLAV(kSize, kSize, {}, {0xFFFFFF}, true, 60, 0, -1, 0, 0, 0.15, 0.15));
  const std::vector<std::uint8_t> rgba = pixels();
  auto at = [&](int x) { return double(rgba[(32 * kSize + x) * 4 + 1]); };
  ASSERT_GT(at(32), 100);
  for (int x : {17, 47}) EXPECT_NEAR(at(x) / at(32), 1 - 0.4 / 2, 0.03) << x;
  EXPECT_LT(at(5), at(17));
}

}  // namespace
