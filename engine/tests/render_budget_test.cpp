// Every drawing is bounded: a design whose stitches would cover the picture thousands of times
// over is refused before anything is drawn, whatever the machine, while real designs draw at
// every size; and a drawing ends at its next batch of stitches once its caller asks it to stop.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/DrawingTestSeams.h"
#include "engine/EM_File.h"
#include "engine/PreviewPicture.h"
#include "support/Designs.h"
#include "support/StopQuestions.h"

namespace {

using designs::design;
using designs::stitch;

// Stitches back and forth inside a 1 mm square, as a damaged or hostile file piles them.
EM_File pile(int count) {
  std::vector<StitchData> records;
  records.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) records.push_back(stitch(i % 2 ? -10 : 10, i % 4 < 2 ? 7 : -7));
  return design(records);
}

// A rose of `count` stitches about 3 mm long, 60 mm across.
EM_File rose(int count) {
  std::vector<StitchData> records;
  int x = 0, y = 0;
  for (int i = 1; i <= count; ++i) {
    const double t = 2 * std::acos(-1.0) * 40 * i / count;
    const double r = 300 * std::cos(5 * t);
    const int nx = static_cast<int>(std::lround(r * std::cos(t)));
    const int ny = static_cast<int>(std::lround(r * std::sin(t)));
    records.push_back(stitch(nx - x, ny - y));
    x = nx, y = ny;
  }
  return design(records);
}

// A 20 mm square filled three times over with rows 0.4 mm apart: as dense as stitching gets.
EM_File fill() {
  std::vector<StitchData> records;
  for (int layer = 0; layer < 3; ++layer) {
    for (int row = 0; row < 50; ++row) {
      const int across = row % 2 ? -40 : 40;
      for (int piece = 0; piece < 5; ++piece) records.push_back(stitch(across, 0));
      records.push_back(stitch(0, layer % 2 ? -4 : 4));
    }
  }
  return design(records);
}

std::vector<uint32_t> colors() {
  return std::vector<uint32_t>(8, 0x3060C0);
}

// The picture's side and whether the GL draws it (else memory does).
struct Size {
  int side;
  bool gl;
};

std::unique_ptr<PreviewPicture> draw(const EM_File& f, Size size,
                                     EM_File::StopRequest stop = nullptr) {
  DrawingTestSeams::softwareSideLimit = size.gl ? 0 : glAA::kSoftwareSideLimit;
  auto picture = f.PreviewGL(colors(), size.side, size.side, 4.5, 0xFFFFFF, stop);
  DrawingTestSeams::softwareSideLimit = glAA::kSoftwareSideLimit;
  return picture;
}

TEST(RenderBudget, APileOfStitchesIsRefusedBeforeAnythingIsDrawn) {
  const EM_File piled = pile(3'000'000);
  for (const Size size :
       {Size{64, false}, Size{176, false}, Size{256, false}, Size{176, true}, Size{1024, true}}) {
    stop::asked = 0;
    EXPECT_EQ(draw(piled, size, &stop::countAndGoOn), nullptr) << size.side;
    EXPECT_EQ(stop::asked, 0) << "refused before the first batch, at " << size.side;
  }
}

TEST(RenderBudget, RealDesignsDrawAtEverySize) {
  struct Case {
    EM_File design;
    std::vector<Size> sizes;
  };
  // Many stitches weigh most in small pictures, where every line is at least a pixel wide.
  const Case cases[] = {
      {rose(200'000), {{16, false}, {64, false}}},
      {rose(20'000), {{16, false}, {176, false}, {256, false}, {512, true}}},
      {fill(), {{64, false}, {256, false}, {512, true}}},
      {EM_File(std::string(BRODELLE_TEST_DATA) + "/Star.DST"), {{176, false}, {1024, true}}},
  };
  for (const Case& c : cases) {
    ASSERT_GT(c.design.data.StitchCount, 0);
    for (const Size size : c.sizes) {
      EXPECT_NE(draw(c.design, size), nullptr)
          << c.design.data.StitchCount << " stitches at " << size.side;
    }
  }
}

TEST(RenderBudget, ADrawingAskedToStopEndsAtItsNextBatch) {
  const EM_File f = rose(12'000);
  for (const Size size : {Size{176, false}, Size{512, true}}) {
    stop::asked = 0;
    EXPECT_EQ(draw(f, size, &stop::countAndStop), nullptr) << size.side;
    EXPECT_EQ(stop::asked, 1) << size.side;

    stop::asked = 0;
    const auto asking = draw(f, size, &stop::countAndGoOn);
    const auto plain = draw(f, size);
    ASSERT_TRUE(asking && plain);
    EXPECT_GT(stop::asked, 1) << "a drawing of many stitches asks between batches";
    EXPECT_EQ(asking->pixels, plain->pixels) << "asking changes nothing drawn";
  }
}

}  // namespace
