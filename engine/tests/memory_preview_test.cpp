// Small previews are drawn in memory; they must match what the GL draws for the same call.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/DrawingTestSeams.h"
#include "engine/EM_File.h"
#include "engine/GlAA.h"
#include "engine/GlAAState.h"
#include "engine/GlAATextures.h"
#include "engine/PreviewPicture.h"
#include "support/Designs.h"

namespace {

using designs::change;
using designs::design;
using designs::jump;
using designs::stitch;

std::unique_ptr<PreviewPicture> throughGL(const EM_File& f, const std::vector<uint32_t>& colors,
                                          int h, int w, double weight, uint32_t back) {
  DrawingTestSeams::softwareSideLimit = 0;
  auto p = f.PreviewGL(colors, h, w, weight, back);
  DrawingTestSeams::softwareSideLimit = glAA::kSoftwareSideLimit;
  return p;
}

struct Difference {
  int largest = 0;
  long off = 0;  // channels more than the tolerance apart
};

Difference compare(const PreviewPicture& a, const PreviewPicture& b, int tolerance) {
  Difference d;
  for (std::size_t i = 0; i < a.pixels.size(); ++i) {
    const int delta = std::abs(a.pixels[i] - b.pixels[i]);
    d.largest = std::max(d.largest, delta);
    d.off += delta > tolerance;
  }
  return d;
}

// Writes both pictures side by side as a PPM under BRODELLE_PREVIEW_PICTURES, to look at.
void keep(const PreviewPicture& a, const PreviewPicture& b, const std::string& name) {
  const char* folder = std::getenv("BRODELLE_PREVIEW_PICTURES");
  if (!folder) return;
  FILE* out = std::fopen((std::string(folder) + "/" + name + ".ppm").c_str(), "wb");
  if (!out) return;
  std::fprintf(out, "P6 %d %d 255\n", a.width * 2 + 4, a.height);
  for (int y = 0; y < a.height; ++y) {
    for (const PreviewPicture* p : {&a, &b}) {
      for (int x = 0; x < p->width; ++x) {
        const std::uint8_t* q = p->pixels.data() + y * p->stride + x * 4;
        const std::uint8_t rgb[3] = {q[2], q[1], q[0]};
        std::fwrite(rgb, 1, 3, out);
      }
      if (p == &a)
        for (int k = 0; k < 4; ++k) std::fwrite("\x80\x80\x80", 1, 3, out);
    }
  }
  std::fclose(out);
}

std::vector<uint32_t> palette(int count) {
  std::vector<uint32_t> colors;
  for (int i = 0; i < std::max(1, count); ++i)
    colors.push_back((0x2E7D32 + 0x1F3B57 * static_cast<std::uint32_t>(i)) & 0xFFFFFF);
  return colors;
}

EM_File dense() {
  std::vector<StitchData> records;
  for (int i = 0; i < 3000; ++i) {
    records.push_back(stitch((i * 37) % 61 - 30, (i * 53) % 47 - 23));
    if (i % 700 == 0) records.push_back(change());
    if (i % 450 == 0) records.push_back(jump(35, -20));
  }
  return design(records);
}

TEST(MemoryPreview, DrawsWhatTheGLDraws) {
  struct Case {
    std::string name;
    EM_File design;
  };
  std::vector<Case> cases;
  for (const auto& [file, format] : {std::pair{"Star.DST", 0}, {"STAR.TBF", 12}, {"Star.EXP", 1}})
    cases.push_back({file, EM_File(std::string(BRODELLE_TEST_DATA) + "/" + file, format)});
  cases.push_back({"dense", dense()});
  cases.push_back({"long", design({stitch(400, 0), stitch(-200, 300), jump(10, 10), stitch(5, 5),
                                   stitch(-90, -90)})});
  struct Call {
    int height, width;
    double weight;
    uint32_t back;
  };
  const Call calls[] = {{128, 128, 4.5, 0xFFFFFFFF}, {140, 176, 4.5, 0xFFFFFF},
                        {256, 256, 4.5, 0xFFFFFFFF}, {512, 512, 4.5, 0xFFFFFFFF},
                        {48, 64, 9, 0x204060},       {200, 30, 2, 0xFFFFFF}};
  for (const Case& c : cases) {
    ASSERT_EQ(c.design.data.Error, 0) << c.name;
    const auto colors = palette(c.design.data.ColorCount);
    for (const Call& call : calls) {
      const std::string name =
          c.name + "_" + std::to_string(call.width) + "x" + std::to_string(call.height);
      const auto soft = c.design.PreviewGL(colors, call.height, call.width, call.weight, call.back);
      const auto gl = throughGL(c.design, colors, call.height, call.width, call.weight, call.back);
      ASSERT_TRUE(soft && gl) << name;
      ASSERT_EQ(soft->pixels.size(), gl->pixels.size()) << name;
      keep(*soft, *gl, name);
      const Difference d = compare(*soft, *gl, 2);
      std::printf("%-22s largest %3d, off by more than 2: %ld of %zu\n", name.c_str(), d.largest,
                  d.off, soft->pixels.size());
      // Rounding differs a little where many faint layers blend over each other; a fault such as
      // a missing texture or a flipped axis is off by far more, in far more places.
      EXPECT_LE(d.largest, 16) << name;
      EXPECT_LE(d.off, static_cast<long>(soft->pixels.size() / 20)) << name;
    }
  }
}

// Segments of several widths and directions, drawn in memory batched or one quad strip at a
// time (as where the batches' memory cannot be had).
std::vector<std::uint8_t> segments(bool batched) {
  std::vector<std::uint8_t> pixels(64 * 64 * 4);
  glAA::SoftwareTarget target(pixels.data(), 64, 64, true);
  target.clear(0, 0, 0, 0);
  const glAA::SoftwareScope scope(target);
  glAA::glAAInit();
  if (batched) glAA::glAAEnable(glAA::kGLAA_VERTEX_ARRAY);
  glAA::glAAGenerateAATex(0, 0, 0);
  glAA::state().gl->bindTexture(GL_TEXTURE_2D, glAA::glAA_texture(0));
  for (float width : {0.6f, 1.7f, 4.0f}) {
    glAA::glAALineWidth(width);
    glAA::glAABegin(1);
    glAA::glAAColor4f(0.9f, 0.4f, 0.1f, 1);
    glAA::glAAVertex2f(3.3f, 5 + 9 * width);
    glAA::glAAColor4f(0.1f, 0.5f, 0.8f, 0.6f);
    glAA::glAAVertex2f(60.2f, 40 - 5 * width);
    glAA::glAAVertex2f(30.5f, 2.25f * width);
    glAA::glAAVertex2f(31.75f, 62);
    glAA::glAAEnd();
  }
  glAA::glAAFlush();
  return pixels;
}

TEST(MemoryPreview, ImmediateAndBatchedDrawingGiveTheSamePixels) {
  const std::vector<std::uint8_t> batched = segments(true);
  EXPECT_GT(std::count_if(batched.begin(), batched.end(), [](std::uint8_t b) { return b > 0; }),
            400);
  EXPECT_EQ(segments(false), batched);
}

// A line shorter than a pixel, drawn in memory batched (each of its pieces as one quad strip) or
// one quad at a time, on a small picture whose edges some of them cross.
struct ShortLine {
  const char* name;
  float x, y;  // start
  float length, degrees;
  float width;
  float startAlpha, endAlpha;  // a shadow fades from one to the other
};

std::vector<std::uint8_t> shortLine(const ShortLine& line, bool batched) {
  constexpr int kSide = 12;
  std::vector<std::uint8_t> pixels(kSide * kSide * 4);
  glAA::SoftwareTarget target(pixels.data(), kSide, kSide, true);
  target.clear(0.2f, 0.3f, 0.1f, 0.5f);
  const glAA::SoftwareScope scope(target);
  glAA::glAAInit();
  if (batched) glAA::glAAEnable(glAA::kGLAA_VERTEX_ARRAY);
  glAA::glAAGenerateAATex(0, 0, 0);
  glAA::state().gl->bindTexture(GL_TEXTURE_2D, glAA::glAA_texture(0));
  glAA::glAALineWidth(line.width);
  glAA::glAABegin(1);
  const float radians = line.degrees * 3.14159265f / 180;
  glAA::glAAColor4f(0.9f, 0.4f, 0.1f, line.startAlpha);
  glAA::glAAVertex2f(line.x, line.y);
  glAA::glAAColor4f(0.9f, 0.4f, 0.1f, line.endAlpha);
  glAA::glAAVertex2f(line.x + line.length * std::cos(radians),
                     line.y + line.length * std::sin(radians));
  glAA::glAAEnd();
  glAA::glAAFlush();
  return pixels;
}

TEST(MemoryPreview, LinesShorterThanAPixelDrawnBatchedAsOneQuadAtATime) {
  const ShortLine lines[] = {
      {"flat", 5.5f, 5.5f, 0.3f, 0, 1.4f, 1, 1},
      {"upright", 5.25f, 6.75f, 0.3f, 90, 1.4f, 1, 1},
      {"slanted", 6.13f, 5.71f, 0.7f, 33, 1.4f, 1, 1},
      {"backwards", 5.9f, 6.2f, 0.55f, 212, 1.4f, 1, 1},
      {"almost a pixel", 5.02f, 5.98f, 0.99f, 141, 1.4f, 1, 1},
      {"a point", 6.4f, 5.6f, 0, 0, 1.4f, 1, 1},
      // Edges, and the line between the caps, through pixel centres: each centre is drawn once.
      {"on centres", 5, 5, 0.3f, 0, 1.4f, 1, 1},
      {"on centres upright", 5, 5, 0.3f, 90, 1.4f, 1, 1},
      {"thin", 5.6f, 6.3f, 0.4f, 70, 0.6f, 1, 1},
      {"wide", 5.5f, 5.5f, 0.8f, 300, 3.2f, 1, 1},
      {"shadow", 6.1f, 5.3f, 0.45f, 160, 1.4f, 0.5f, 0},
      {"shadow back", 5.7f, 6.6f, 0.45f, 20, 1.4f, 0, 0.5f},
      {"left edge", 0.2f, 6.3f, 0.5f, 100, 1.4f, 1, 1},
      {"corner", 11.8f, 0.1f, 0.6f, 45, 1.4f, 1, 1},
  };
  for (const ShortLine& line : lines) {
    const std::vector<std::uint8_t> batched = shortLine(line, true);
    const std::vector<std::uint8_t> single = shortLine(line, false);
    const std::vector<std::uint8_t> background = [&] {
      ShortLine none = line;
      none.startAlpha = none.endAlpha = 0;
      return shortLine(none, false);
    }();
    int largest = 0;
    for (std::size_t i = 0; i < batched.size(); ++i)
      largest = std::max(largest, std::abs(batched[i] - single[i]));
    // Both are reckoned alike but for rounding: one level or two on a few pixels at most.
    EXPECT_LE(largest, 2) << line.name;
    EXPECT_NE(single, background) << line.name;
  }
}

}  // namespace
