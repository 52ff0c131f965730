// The pure parts of the antialiased primitives: size and stipple tables, the falloff discs and
// the shading sequence.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

#include "engine/GlAA.h"
#include "engine/GlAATextures.h"
#include "engine/ShadingGenerator.h"

namespace {

using glAA::compileStipple;
using glAA::sizeFor;

// Widths that are zero, negative or not a number fall back to size 1; maxr is the size rounded up
// to a whole pixel, so 0.56 gives 1 and 2.5 gives 3.
TEST(GlAASizes, MaximumAndBorderFollowTheWidth) {
  struct Case {
    float width, size, maxr, border;
  };
  const Case cases[] = {
      {0, 1, 1, 32},         {-3, 1, 1, 32},
      {NAN, 1, 1, 32},       {1, 1, 1, 32},
      {0.56f, 0.56f, 1, 32}, {1.5f, 1.5f, 2, 32},
      {2, 2, 2, 16},         {2.5f, 2.5f, 3, 32.0f / 3 + (24 - 32.0f / 3) * 0.5f},
  };
  for (const Case& c : cases) {
    const glAA::SizeState s = sizeFor(c.width);
    EXPECT_FLOAT_EQ(s.size, c.size) << c.width;
    EXPECT_FLOAT_EQ(s.maxr, c.maxr) << c.width;
    // Compared within a tolerance because the 2.5 case expects a value blended halfway between two
    // bounds, which need not come out as the same float.
    EXPECT_NEAR(s.border, c.border, 1e-5) << c.width;
  }
}

// Runs are signed lengths scaled by the factor; a pattern with no change of bit, all off or all
// on, compiles to one FLT_MAX run.
TEST(GlAAStipple, PatternsCompileToRuns) {
  struct Case {
    float factor;
    int32_t pattern;
    std::vector<float> runs;
    float phase;
  };
  const Case cases[] = {
      {2, 0x00FF, {16, -16}, 0},
      {1, 0x0FF0, {-8, 8}, 4},  // first and last gap join across the pattern's end
      {1, 0x0000, {FLT_MAX}, 0},
      {1, 0xFFFF, {FLT_MAX}, 0},
      {0, 0x5555, std::vector<float>(16, 1), 0},  // factor below 1 counts as 1
  };
  for (const Case& c : cases) {
    glAA::StippleState s = compileStipple(c.factor, c.pattern, 0);
    ASSERT_EQ(s.count, static_cast<int32_t>(c.runs.size())) << std::hex << c.pattern;
    // Magnitudes are compared run by run, and the sign only on the first run, which tells whether
    // the pattern opens with a gap.
    for (std::size_t i = 0; i < c.runs.size(); ++i)
      EXPECT_FLOAT_EQ(std::fabs(s.runs[i]), std::fabs(c.runs[i])) << c.pattern << " run " << i;
    EXPECT_FLOAT_EQ(s.runs[0], c.runs[0]);
    EXPECT_FLOAT_EQ(s.phase, c.phase);
  }
}

// Fills a 128 by 128 single-byte image, row-major, which at() indexes as row * 128 + column.
std::vector<std::uint8_t> disc(float falloff) {
  std::vector<std::uint8_t> image(128 * 128);
  glAA::computeFalloffDisc(falloff, image.data());
  return image;
}

int at(const std::vector<std::uint8_t>& image, int row, int column) {
  return image[row * 128 + column];
}

// Only the quadrant at rows and columns 64 and up is written, centred at (95.5, 95.5); the exact
// count of 3300 non-zero texels and the value 50 near the edge pin the rim's antialiasing.
TEST(GlAAFalloff, HardDiscHasAnAntialiasedRim) {
  const auto image = disc(0);
  int nonZero = 0;
  for (int r = 0; r < 128; ++r)
    for (int c = 0; c < 128; ++c)
      if (at(image, r, c) != 0) {
        ++nonZero;
        EXPECT_TRUE(r >= 64 && c >= 64) << r << "," << c;
      }
  EXPECT_EQ(nonZero, 3300);
  EXPECT_EQ(at(image, 95, 95), 255);
  EXPECT_EQ(at(image, 96, 96), 255);
  EXPECT_EQ(at(image, 96, 127), 255);
  EXPECT_EQ(at(image, 103, 127), 50);
  // Symmetric in both axes and the diagonal about the centre (95.5, 95.5).
  for (int a = 0; a < 32; ++a)
    for (int b = 0; b < 32; ++b) {
      // Each texel right of and below the centre must match its mirror across both axes and its
      // transpose.
      const int v = at(image, 96 + a, 96 + b);
      EXPECT_EQ(at(image, 95 - a, 96 + b), v);
      EXPECT_EQ(at(image, 96 + a, 95 - b), v);
      EXPECT_EQ(at(image, 96 + b, 96 + a), v);
    }
}

TEST(GlAAFalloff, SoftDiscFadesTowardsTheRim) {
  const auto image = disc(0.5f);
  EXPECT_EQ(at(image, 96, 96), 254);
  EXPECT_EQ(at(image, 96, 70), 96);
  EXPECT_EQ(at(image, 96, 86), 233);
  // Moving outward along row 96 the values may hold but never rise.
  for (int c = 97; c < 127; ++c) EXPECT_LE(at(image, 96, c), at(image, 96, c - 1)) << c;
}

TEST(GlAAFalloff, NegativeFalloffKeepsAHardCore) {
  const auto image = disc(-0.5f);  // B = 16: solid out to 16 texels
  EXPECT_EQ(at(image, 96, 96 + 15), 255);
  EXPECT_LT(at(image, 96, 96 + 28), 255);
}

TEST(GlAAFalloff, SteepOrInvalidFalloffClampsToClear) {
  // Below about -1.11 the profile turns negative everywhere; alpha cannot go below clear.
  for (float falloff : {-1.2f, -2.0f, -50.0f, -INFINITY, NAN}) {
    const auto image = disc(falloff);
    // ASSERT stops at the first non-zero texel, so a failure reports once rather than for each of
    // the 16384.
    for (std::size_t i = 0; i < image.size(); ++i) ASSERT_EQ(image[i], 0) << falloff << " at " << i;
  }
}

// ShadingGenerator keeps its state in static members: seed() resets it, so both rounds yield the
// same first four values, and any later value stays in [1.2, 1.4).
TEST(ShadingGenerator, SequenceRestartsAtEverySeed) {
  const float expected[] = {1.3999146f, 1.3999878f, 1.3999696f, 1.2000794f};
  for (int round = 0; round < 2; ++round) {
    ShadingGenerator::seed();
    for (float e : expected) EXPECT_NEAR(ShadingGenerator::next(), e, 1e-7);
  }
  for (int i = 0; i < 1000; ++i) {
    const float f = ShadingGenerator::next();
    EXPECT_GE(f, 1.2f);
    EXPECT_LT(f, 1.4f);
  }
}

}  // namespace
