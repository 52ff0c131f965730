// The drawing in memory's fast paths (line pieces shorter than a pixel, small quads) against its
// general path, on random pieces and random designs: both are to draw the same pixels but for
// rounding. So are a design's pictures with and without the search for hidden stitches.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "engine/DesignDrawing.h"
#include "engine/DrawingTestSeams.h"
#include "engine/EM_File.h"
#include "engine/GlAA.h"
#include "engine/GlAAState.h"
#include "engine/GlAATextures.h"
#include "engine/MemoryDrawing.h"
#include "engine/PreviewPicture.h"
#include "engine/SoftwareTarget.h"
#include "support/Designs.h"

namespace {

// Numbers from a seeded engine's own output, which the standard fixes, so that every library
// draws the same cases.
class Numbers {
 public:
  explicit Numbers(std::uint32_t seed) : engine_(seed) {}
  // In [0, 1).
  float unit() { return static_cast<float>(engine_() >> 8) * 0x1p-24f; }
  float within(float lo, float hi) { return lo + (hi - lo) * unit(); }
  int below(int n) { return static_cast<int>(engine_() % static_cast<std::uint32_t>(n)); }
  bool chance(float p) { return unit() < p; }

 private:
  std::mt19937 engine_;
};

struct Difference {
  int largest = 0;
  long off = 0;  // channels more than the tolerance apart
};

Difference compare(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b,
                   int tolerance) {
  Difference d;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const int delta = std::abs(a[i] - b[i]);
    d.largest = std::max(d.largest, delta);
    d.off += delta > tolerance;
  }
  return d;
}

// A picture of random line pieces and points, drawn through the primitives as a design's
// drawing draws them: short and long, thin and wide, of one colour or fading, clear, at the
// picture's edges and beyond them, some of their pixels hidden by later stitches.
struct Scene {
  int width, height;
  bool accumulates;                        // the alpha builds up (a clear background)
  bool batched;                            // line pieces as whole strips, else one quad at a time
  std::vector<std::int32_t> hiddenBefore;  // empty: nothing hidden
  struct Piece {
    int mode;  // 0 points, 1 lines, 2 a line strip
    float size;
    std::vector<float> xy;
    std::vector<float> rgba;  // four a vertex
  };
  std::vector<Piece> pieces;
};

Scene randomScene(std::uint32_t seed) {
  Numbers n(seed);
  Scene s;
  s.width = 8 + n.below(40);
  s.height = 8 + n.below(40);
  s.accumulates = n.chance(0.5f);
  s.batched = n.chance(0.7f);
  const int count = 1 + n.below(12);
  if (n.chance(0.5f)) {
    s.hiddenBefore.resize(static_cast<std::size_t>(s.width) * s.height);
    for (std::int32_t& h : s.hiddenBefore) h = n.chance(0.6f) ? 0 : n.below(count + 1);
  }
  for (int p = 0; p < count; ++p) {
    Scene::Piece piece;
    piece.mode = n.chance(0.15f) ? 0 : n.chance(0.8f) ? 1 : 2;
    piece.size = n.chance(0.2f) ? n.within(0.2f, 1) : n.within(1, n.chance(0.1f) ? 24 : 6);
    const int vertices = piece.mode == 0 ? 1 + n.below(3) : piece.mode == 1 ? 2 : 3 + n.below(3);
    const float r = n.unit(), g = n.unit(), b = n.unit();
    float x = n.within(-4, static_cast<float>(s.width) + 4);
    float y = n.within(-4, static_cast<float>(s.height) + 4);
    const bool oneColour = n.chance(0.7f);
    for (int v = 0; v < vertices; ++v) {
      piece.xy.push_back(x);
      piece.xy.push_back(y);
      // Most steps shorter than a pixel, where a piece's caps meet; some long, some reaching
      // farther than a fast path takes.
      const float length = n.chance(0.5f) ? n.within(0, 1) : n.within(1, n.chance(0.2f) ? 60 : 8);
      const float angle = n.within(0, 6.2831853f);
      x += length * std::cos(angle);
      y += length * std::sin(angle);
      if (n.chance(0.1f)) x = std::round(x), y = std::round(y);  // on pixel corners
      const bool own = !oneColour && v > 0;
      piece.rgba.insert(piece.rgba.end(),
                        {own ? n.unit() : r, own ? n.unit() : g, own ? n.unit() : b,
                         n.chance(0.1f)   ? 0
                         : n.chance(0.7f) ? 1
                                          : n.unit()});
    }
    s.pieces.push_back(std::move(piece));
  }
  return s;
}

std::vector<std::uint8_t> draw(const Scene& s, bool fastPaths) {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(s.width) * s.height * 4);
  glAA::SoftwareTarget target(pixels.data(), s.width, s.height, s.accumulates);
  if (s.accumulates)
    target.clear(0, 0, 0, 0);
  else
    target.clear(0.2f, 0.6f, 0.3f, 1);
  if (!fastPaths) glAA::SoftwareTargetSeams::generalPathOnly(target);
  if (!s.hiddenBefore.empty()) target.hideBefore(s.hiddenBefore.data());
  const glAA::SoftwareScope scope(target);
  glAA::glAAInit();
  if (s.batched) glAA::glAAEnable(glAA::kGLAA_VERTEX_ARRAY);
  glAA::glAAGenerateAATex(0, 0, 0);
  glAA::state().gl->bindTexture(GL_TEXTURE_2D, glAA::glAA_texture(0));
  for (std::size_t p = 0; p < s.pieces.size(); ++p) {
    const Scene::Piece& piece = s.pieces[p];
    target.drawing(static_cast<std::int32_t>(p));
    if (piece.mode == 0)
      glAA::glAAPointSize(piece.size);
    else
      glAA::glAALineWidth(piece.size);
    glAA::glAABegin(piece.mode);
    for (std::size_t v = 0; v < piece.xy.size() / 2; ++v) {
      glAA::glAAColor4f(piece.rgba[4 * v], piece.rgba[4 * v + 1], piece.rgba[4 * v + 2],
                        piece.rgba[4 * v + 3]);
      glAA::glAAVertex2f(piece.xy[2 * v], piece.xy[2 * v + 1]);
    }
    glAA::glAAEnd();
    // Drawn now, while the piece's stitch number holds.
    glAA::glAAFlush();
  }
  return pixels;
}

TEST(FastPaths, RandomPiecesDrawAsTheGeneralPathDrawsThem) {
  long changed = 0;
  for (std::uint32_t seed = 1; seed <= 3000; ++seed) {
    const Scene scene = randomScene(seed);
    const std::vector<std::uint8_t> fast = draw(scene, true);
    const std::vector<std::uint8_t> general = draw(scene, false);
    // Both are reckoned alike but for rounding (a cap's set-up mirrored from the other's, a
    // quad's second triangle on its first one's planes): a level or two on a few pixels.
    const Difference d = compare(fast, general, 2);
    ASSERT_LE(d.largest, 2) << "seed " << seed;
    const std::vector<std::uint8_t> none = [&] {
      Scene empty = scene;
      empty.pieces.clear();
      return draw(empty, true);
    }();
    for (std::size_t i = 0; i < fast.size(); ++i) changed += fast[i] != none[i];
  }
  // The pieces drew: a fast path that drew nothing at all would match a general path that did
  // no better only where both failed.
  EXPECT_GT(changed, 100'000);
}

std::vector<uint32_t> palette(int count) {
  std::vector<uint32_t> colors;
  for (int i = 0; i < std::max(1, count); ++i)
    colors.push_back((0x2E7D32 + 0x1F3B57 * static_cast<std::uint32_t>(i)) & 0xFFFFFF);
  return colors;
}

// A random design: runs of stitches, short and long, in a small box or a wide one, with jumps
// and colour changes between them.
EM_File randomDesign(std::uint32_t seed) {
  Numbers n(seed);
  std::vector<StitchData> records;
  const int spread = n.chance(0.5f) ? 20 : 300;
  const int runs = 1 + n.below(6);
  for (int r = 0; r < runs; ++r) {
    const int stitches = 1 + n.below(n.chance(0.3f) ? 2000 : 120);
    const int longest = n.chance(0.5f) ? 4 : spread;
    for (int i = 0; i < stitches; ++i)
      records.push_back(
          designs::stitch(n.below(2 * longest + 1) - longest, n.below(2 * longest + 1) - longest));
    if (n.chance(0.5f)) records.push_back(designs::jump(n.below(61) - 30, n.below(61) - 30));
    if (n.chance(0.4f)) records.push_back(designs::change());
  }
  return designs::design(records);
}

void generalPathOnly(glAA::SoftwareTarget& target) {
  glAA::SoftwareTargetSeams::generalPathOnly(target);
}

// A design far larger than its picture, its line far thinner than a pixel, with a pile of
// stitches of no length at one place: each is drawn as a point, and together they show, though
// the lines the search learns its profile from draw too little there to be seen (found by
// fuzz/DrawingFuzzer.cpp).
TEST(FastPaths, HiddenSearchKeepsPointsOfAThinLineThatShow) {
  using design_drawing::Hiding;
  const EM_File design(std::string(BRODELLE_TEST_DATA) + "/ThinLinePoints.EXP", 1);
  ASSERT_EQ(design.data.Error, 0);
  const auto colors = palette(1);
  const auto whole = design_drawing::previewInMemory(design, colors, 72, 96, 2, 0xFFFFFFFF, nullptr,
                                                     {Hiding::never});
  const auto searched = design_drawing::previewInMemory(design, colors, 72, 96, 2, 0xFFFFFFFF,
                                                        nullptr, {Hiding::always});
  ASSERT_TRUE(whole && searched);
  EXPECT_LE(compare(whole->pixels, searched->pixels, 1).largest, 4);
}

TEST(FastPaths, RandomDesignsDrawAsTheGeneralPathAndTheHiddenSearchLeaveThem) {
  using design_drawing::Hiding;
  long hiddenSearched = 0;  // pictures the search left stitches out of
  for (std::uint32_t seed = 1; seed <= 120; ++seed) {
    const EM_File design = randomDesign(seed);
    ASSERT_EQ(design.data.Error, 0);
    Numbers n(seed ^ 0x5EED);
    const int width = 16 + n.below(200), height = 16 + n.below(200);
    const double weight = n.chance(0.5f) ? 4.5 : n.within(0.5f, 12);
    const uint32_t back = n.chance(0.5f) ? 0xFFFFFFFF : 0x204060;
    const auto colors = palette(design.data.ColorCount);
    const auto picture = [&](Hiding hiding, bool fast) {
      return design_drawing::previewInMemory(design, colors, height, width, weight, back, nullptr,
                                             {hiding, fast ? nullptr : &generalPathOnly});
    };
    const auto fast = picture(Hiding::never, true);
    const auto general = picture(Hiding::never, false);
    const auto searched = picture(Hiding::always, true);
    if (!fast) {  // too dense to be drawn: then at all
      EXPECT_FALSE(general || searched) << "seed " << seed;
      continue;
    }
    ASSERT_TRUE(general && searched) << "seed " << seed;
    const std::string name = "seed " + std::to_string(seed) + ", " + std::to_string(width) + "x" +
                             std::to_string(height);
    // Many layers each rounded a level apart: a few levels at most, on few pixels.
    const Difference paths = compare(fast->pixels, general->pixels, 2);
    EXPECT_LE(paths.largest, 4) << name;
    EXPECT_LE(paths.off, static_cast<long>(fast->pixels.size() / 200)) << name;
    // What shows through of a stitch left out is less than half a step where its body lies and
    // its faint rim together; rounding each blend adds a step at most (dense_drawing_test).
    const Difference hidden = compare(fast->pixels, searched->pixels, 1);
    EXPECT_LE(hidden.largest, 4) << name;
    EXPECT_LE(hidden.off, static_cast<long>(fast->pixels.size() / 200)) << name;
    // Whether the search left any stitch out, as the drawing asks it.
    const double bw = design_drawing::boxWidth(design.data);
    const double bh = design_drawing::boxHeight(design.data);
    const double s = std::min(width / bw, height / bh);
    const design_drawing::LeftOut left = design_drawing::hiddenStitches(
        design.data, s, width / 2.0 - design.data.centreX * s,
        height / 2.0 - design.data.centreY * s, weight, width, height);
    hiddenSearched +=
        std::count(left.flags.begin(), left.flags.end(), design_drawing::kLeaveOutStitch) > 0;
  }
  // The search left stitches out of a good share of the pictures.
  EXPECT_GT(hiddenSearched, 20);
}

}  // namespace
