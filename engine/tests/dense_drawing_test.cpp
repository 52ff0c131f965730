// Dense designs in memory: whether a design is drawn does not depend on the picture's size, and
// the stitches that later ones hide are left out with no change to the picture that shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/DesignDrawing.h"
#include "engine/DstDesignWriter.h"
#include "engine/EM_File.h"
#include "engine/FileStream.h"
#include "engine/MemoryDrawing.h"
#include "engine/PreviewPicture.h"

namespace {

EM_File read(const std::vector<uint8_t>& bytes) {
  const auto stream = FileStream::overBytes(bytes);
  return EM_File::fromStream(stream.get(), 0);
}

std::vector<uint32_t> palette(const EM_File& f) {
  std::vector<uint32_t> colors;
  for (int i = 0; i < std::max(1, f.data.ColorCount); ++i)
    colors.push_back((0x2E7D32 + 0x1F3B57 * static_cast<std::uint32_t>(i)) & 0xFFFFFF);
  return colors;
}

constexpr uint32_t kClear = 0xFFFFFFFF;
constexpr int kThumbnailSides[] = {128, 256, 512, 1024};

TEST(DenseDrawing, ADesignIsDrawnAtEveryThumbnailSizeOrAtNone) {
  struct Case {
    const char* what;
    EM_File design;
    bool drawn;
  };
  // 100,000 stitches 40 mm across, about 80 a square millimetre, was once drawn at 128 pixels
  // and refused at 256 and above.
  const Case cases[] = {
      {"dense disc", read(dst_writer::disc(100'000, 40)), true},
      {"ordinary disc", read(dst_writer::disc(3'000, 60)), true},
      {"pile", read(dst_writer::pile(100'000)), false},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(c.design.data.Error, 0) << c.what;
    for (const int side : kThumbnailSides) {
      const auto picture = c.design.PreviewInMemory(palette(c.design), side, side, 4.5, kClear);
      EXPECT_EQ(picture != nullptr, c.drawn) << c.what << " at " << side;
    }
  }
}

struct Difference {
  int largest = 0;
  long off = 0;  // channels more than a step apart
};

Difference compare(const PreviewPicture& a, const PreviewPicture& b) {
  Difference d;
  for (std::size_t i = 0; i < a.pixels.size(); ++i) {
    const int delta = std::abs(a.pixels[i] - b.pixels[i]);
    d.largest = std::max(d.largest, delta);
    d.off += delta > 1;
  }
  return d;
}

TEST(DenseDrawing, LeavingOutHiddenStitchesChangesNothingThatShows) {
  struct Case {
    const char* what;
    const EM_File& design;
    int side;
    uint32_t back;
    double leastHidden;  // the share of the records left out at least
  };
  const EM_File dense = read(dst_writer::disc(6'000, 25));
  // Covered about ten times over: in a large picture, what later stitches hide of it is left out
  // pixel by pixel, few stitches whole.
  const EM_File moderate = read(dst_writer::disc(12'000, 60));
  const EM_File pile = read(dst_writer::pile(2'000));
  const EM_File star(std::string(BRODELLE_TEST_DATA) + "/Star.DST");
  const Case cases[] = {
      {"dense disc", dense, 768, kClear, 0.4},
      {"dense disc", dense, 512, kClear, 0.4},
      {"dense disc", dense, 300, 0x204060, 0.4},
      {"dense disc", dense, 128, kClear, 0.4},
      {"moderate disc", moderate, 768, kClear, 0},
      {"pile", pile, 512, kClear, 0},
      {"pile", pile, 96, 0xFFFFFF, 0},
      {"star", star, 640, 0xFFFFFF, 0},
      {"star", star, 200, kClear, 0},
  };
  for (const Case& c : cases) {
    const std::string name = std::string(c.what) + " at " + std::to_string(c.side);
    const auto colors = palette(c.design);
    const auto left =
        design_drawing::previewInMemory(c.design, colors, c.side, c.side, 4.5, c.back, nullptr, {});
    const auto whole = design_drawing::previewInMemory(
        c.design, colors, c.side, c.side, 4.5, c.back, nullptr, {design_drawing::Hiding::never});
    ASSERT_TRUE(left && whole) << name;
    // What shows through of a stitch left out is less than half a step of 255 where its body
    // lies and its faint rim together; rounding each blend adds a step at most.
    const Difference d = compare(*left, *whole);
    std::printf("%-20s largest %d, more than a step off: %ld of %zu\n", name.c_str(), d.largest,
                d.off, left->pixels.size());
    EXPECT_LE(d.largest, 4) << name;
    EXPECT_LE(d.off, static_cast<long>(left->pixels.size() / 200)) << name;
    EXPECT_GT(std::count_if(whole->pixels.begin(), whole->pixels.end(),
                            [](std::uint8_t b) { return b != 0; }),
              1000)
        << name << " shows the design";

    const double bw = c.design.data.Width * 10 + 20, bh = c.design.data.Height * 10 + 20;
    const double s = std::min(c.side / bw, c.side / bh);
    const design_drawing::LeftOut hidden = design_drawing::hiddenStitches(
        c.design.data, s, c.side / 2.0 - c.design.data.centreX * s,
        c.side / 2.0 - c.design.data.centreY * s, 4.5, c.side, c.side);
    const auto count =
        std::count(hidden.flags.begin(), hidden.flags.end(), design_drawing::kLeaveOutStitch);
    EXPECT_GE(static_cast<double>(count), c.leastHidden * c.design.data.StitchCount) << name;
  }
}

}  // namespace
