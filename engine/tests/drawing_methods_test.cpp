// Composite drawing onto a picture and drawing into a caller's view.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/EM_File.h"
#include "engine/GlAAState.h"
#include "engine/PreviewPicture.h"
#include "os/GLFunctions.h"
#include "os/NSOpenGLContext.h"
#include "os/NSOpenGLPixelFormat.h"
#include "support/Designs.h"

namespace {

using designs::design;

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
    const os::NSOpenGLPixelFormatAttribute attributes[] = {0};
    auto format = os::NSOpenGLPixelFormat::initWithAttributes(attributes);
    ASSERT_TRUE(format);
    context_ = os::NSOpenGLContext::initWithFormat(*format, nullptr);
    ASSERT_TRUE(context_ && context_->makeCurrentContext());
    const os::GLFunctions& gl = os::GLFunctions::get();
    gl.genFramebuffers(1, &framebuffer_);
    gl.bindFramebuffer(GL_FRAMEBUFFER_EXT, framebuffer_);
    gl.genRenderbuffers(1, &renderbuffer_);
    gl.bindRenderbuffer(GL_RENDERBUFFER_EXT, renderbuffer_);
    gl.renderbufferStorage(GL_RENDERBUFFER_EXT, GL_RGBA8, kSize, kSize);
    gl.framebufferRenderbuffer(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_RENDERBUFFER_EXT,
                               renderbuffer_);
    glClearColor(1, 1, 1, 1);
  }
  void TearDown() override { context_.reset(); }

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
  std::unique_ptr<os::NSOpenGLContext> context_;
  GLuint framebuffer_ = 0, renderbuffer_ = 0;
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

TEST_F(ViewDrawing, SetupAnswersTheBoundFramebuffersState) {
  EXPECT_TRUE(kTwoBars.Setup_OpenGL(4.5));
  os::GLFunctions::get().bindFramebuffer(GL_FRAMEBUFFER_EXT, 0);  // no surface: undefined
  EXPECT_FALSE(kTwoBars.Setup_OpenGL(4.5));
  EXPECT_FALSE(kTwoBars.PreviewGLAV(kSize, kSize, {}, kRedBlue));
}

}  // namespace
