#pragma once
// What the design's drawings share, in the GL or in memory: the walk over the stitch records,
// the bound on what a drawing may cover, and the stitches as antialiased lines.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <type_traits>
#include <vector>

#include "engine/EM_File.h"
#include "engine/GlAA.h"
#include "engine/GlAATextures.h"
#include "engine/ShadingGenerator.h"

namespace design_drawing {

using namespace glAA;

struct Rgb {
  double r = 0, g = 0, b = 0;
};

// A thread's base colour, darker than the thread so that the shading can lighten it.
inline Rgb baseColor(std::uint32_t color) {
  return {((color >> 16) & 0xFF) / 358.4, ((color >> 8) & 0xFF) / 358.4, (color & 0xFF) / 358.4};
}

// Colours(index) where the array has it; a design with more colour changes than colours keeps
// the colour it has.
inline Rgb colorOr(const std::vector<uint32_t>& colors, std::size_t index, Rgb current) {
  return index < colors.size() ? baseColor(colors[index]) : current;
}

inline bool tooFewColors(const std::vector<uint32_t>& colors, int32_t colorCount) {
  return colors.size() < static_cast<std::uint32_t>(colorCount);
}

// The records a walk may cover: never more than the list holds.
inline int32_t recordLimit(const EM_Stitches& d, int32_t endStitch) {
  const auto listed = static_cast<int64_t>(d.StitchList.size());
  int64_t n = endStitch == -1 ? d.StitchCount : endStitch;
  return static_cast<int32_t>(std::clamp<int64_t>(n, 0, std::min<int64_t>(listed, d.StitchCount)));
}

struct WalkedStitch {
  int32_t index;
  int32_t thread;  // from 1, up by one at every colour change
  double px, py, qx, qy;
  Rgb base;
};

// Walks records 0 to n - 1 from the pen start, moves scaled by `scale`, and hands every stitch
// that is not the first after a jump, an unrecognised code or the first
// control code to `draw`. A `draw`
// that answers false ends the walk, which then answers false.
template <class Draw>
inline bool walkRecords(const EM_Stitches& d, int32_t n, double scale, double px, double py,
                        const std::vector<uint32_t>& colors, Draw draw) {
  constexpr bool kMayEnd = std::is_same_v<std::invoke_result_t<Draw&, WalkedStitch>, bool>;
  Rgb base = colorOr(colors, 0, Rgb{});
  std::size_t nextColor = 1;
  int32_t thread = 1;
  bool skip = false;
  for (int32_t i = 0; i < n; ++i) {
    const StitchData& record = d.StitchList[static_cast<std::size_t>(i)];
    const double qx = px + record.dx * scale, qy = py + record.dy * scale;
    switch (record.type) {
      case StitchData::stitch:
        if (!skip) {
          if constexpr (kMayEnd) {
            if (!draw(WalkedStitch{i, thread, px, py, qx, qy, base})) return false;
          } else {
            draw(WalkedStitch{i, thread, px, py, qx, qy, base});
          }
        }
        skip = false;
        break;
      case StitchData::jump:
      case StitchData::unrecognised:
      case StitchData::firstControl:
        skip = true;
        break;
      case StitchData::colorChange:
        base = colorOr(colors, nextColor++, base);
        ++thread;
        skip = false;
        break;
      default:
        skip = false;
        break;
    }
    px = qx;
    py = qy;
  }
  return true;
}

// The side of the quads a line of the width is drawn with (see glAA::sizeFor).
inline double quadSide(double width) {
  return sizeFor(static_cast<float>(width)).maxr + 1;
}

// The design's box as drawn, in its own units: its size and a margin of 1 mm all round.
inline double boxWidth(const EM_Stitches& d) {
  return d.Width * 10 + 20;
}
inline double boxHeight(const EM_Stitches& d) {
  return d.Height * 10 + 20;
}

// The area a stitch's three pieces cover, the stitch and its two shadow halves, each a strip as
// wide as the line and as long as the piece plus its round caps: in the units of `width`.
// The length is the square root of the squares' sum: the walk's positions are far too small for
// that sum to overflow, and for whole-unit moves it is exact, so the root is the nearest double.
inline double stitchCoverage(const WalkedStitch& st, double width) {
  const double dx = st.qx - st.px, dy = st.qy - st.py;
  return (2 * std::sqrt(dx * dx + dy * dy) + 3 * width) * width;
}

// Whether the design's stitches stay within the coverage a drawing may take: their lines, as
// wide as `lineWeight` in the design's own units, cover its box (`boxWidth` by `boxHeight`, as
// drawn, margins included) at most kCoveragePerPixel times over. The answer does not depend on
// the picture's size: a design drawn at one size is drawn at every size, and a larger picture's
// allowance grows with its pixels as the stitches' cover does.
// `covered`, where given, is how many times over they cover it (up to just past the bound).
inline bool withinCoverage(const EM_Stitches& data, const std::vector<uint32_t>& colors,
                           double boxWidth, double boxHeight, double lineWeight,
                           double* coveredTimes = nullptr) {
  const double budget = EM_File::kCoveragePerPixel * boxWidth * boxHeight;
  double covered = 0;
  const bool within =
      walkRecords(data, recordLimit(data, -1), 1, 0, 0, colors, [&](const WalkedStitch& st) {
        covered += stitchCoverage(st, lineWeight);
        return covered <= budget;
      });
  if (coveredTimes) *coveredTimes = covered / (boxWidth * boxHeight);
  return within;
}

// What a drawing may leave out of a stitch: all of it, or one of its shadow's halves.
inline constexpr std::uint8_t kLeaveOutStitch = 1;
inline constexpr std::uint8_t kLeaveOutEndShadow = 2;    // from its end to its middle
inline constexpr std::uint8_t kLeaveOutStartShadow = 4;  // from its middle to its start

// What a drawing leaves out of the design's stitches, by record index: the kLeaveOut flags
// and, where given, how much of each stitch's line (not of its shadow) to leave off its start
// and its end, in pixels.
struct LeftOut {
  std::vector<std::uint8_t> flags;
  std::vector<float> fromStart, fromEnd;  // empty, or one a record
  // By pixel, rows from the picture's top: the record from which on the stitches hide the pixel,
  // so that what an earlier stitch draws there does not show; past the last record where they
  // never do. Empty, or one a pixel.
  std::vector<std::int32_t> hiddenBefore;
};

// One stitch in its shaded colour, then two black segments fading from its ends to its middle,
// but for the halves `leaveOut` names; the line cut short by `cutStart` and `cutEnd` pixels. What
// is cut off is hidden, shadow and all: a cut that reaches past the middle cuts the other half of
// the shadow there too, which then fades from its end to the alpha it has at the cut.
[[gnu::always_inline]] inline void drawStitch(const WalkedStitch& st, float shade,
                                              float shadowAlpha, std::uint8_t leaveOut = 0,
                                              float cutStart = 0, float cutEnd = 0) {
  const std::int32_t line =
      glAAColorWord(static_cast<float>(shade * st.base.r), static_cast<float>(shade * st.base.g),
                    static_cast<float>(shade * st.base.b), 1);
  const auto px = static_cast<float>(st.px), py = static_cast<float>(st.py);
  const auto qx = static_cast<float>(st.qx), qy = static_cast<float>(st.qy);
  const auto mx = static_cast<float>((st.px + st.qx) / 2);
  const auto my = static_cast<float>((st.py + st.qy) / 2);
  // Where each half of the shadow fades to, and the alpha it has there.
  float endX = mx, endY = my, endAlpha = 0, startX = mx, startY = my, startAlpha = 0;
  if (cutStart > 0 || cutEnd > 0) {
    const double length = std::hypot(st.qx - st.px, st.qy - st.py);
    const double ux = (st.qx - st.px) / length, uy = (st.qy - st.py) / length;
    glAALine(static_cast<float>(st.px + ux * cutStart), static_cast<float>(st.py + uy * cutStart),
             line, static_cast<float>(st.qx - ux * cutEnd), static_cast<float>(st.qy - uy * cutEnd),
             line);
    // A half of the shadow keeps at least two pixels, as the line does.
    const double half = length / 2;
    if (cutStart > half + 1 && length - cutStart >= 2) {
      endX = static_cast<float>(st.px + ux * cutStart);
      endY = static_cast<float>(st.py + uy * cutStart);
      endAlpha = static_cast<float>(shadowAlpha * (cutStart - half) / half);
    }
    if (cutEnd > half + 1 && length - cutEnd >= 2) {
      startX = static_cast<float>(st.qx - ux * cutEnd);
      startY = static_cast<float>(st.qy - uy * cutEnd);
      startAlpha = static_cast<float>(shadowAlpha * (cutEnd - half) / half);
    }
  } else {
    glAALine(px, py, line, qx, qy, line);
  }
  // The shadow is black: its colour words hold the alpha alone.
  const std::int32_t shadow = glAAColorWord(0, 0, 0, shadowAlpha);
  if (!(leaveOut & kLeaveOutEndShadow)) {
    glAALine(qx, qy, shadow, endX, endY, endAlpha == 0 ? 0 : glAAColorWord(0, 0, 0, endAlpha));
  }
  if (!(leaveOut & kLeaveOutStartShadow)) {
    glAALine(startX, startY, startAlpha == 0 ? 0 : glAAColorWord(0, 0, 0, startAlpha), px, py,
             shadow);
  }
}

inline void primitivesAndTextures() {
  glAAInit();
  glAAEnable(kGLAA_VERTEX_ARRAY);
  glAAGenerateAATex(0, 0, 0);
  glAAGenerateAATex(0.5f, 1, 0);
}

// 4 x width x height bytes, or an empty vector when that much memory is not to be had.
inline std::vector<std::uint8_t> pixelBuffer(int32_t width, int32_t height) {
  try {
    return std::vector<std::uint8_t>(static_cast<std::size_t>(width) *
                                     static_cast<std::size_t>(height) * 4);
  } catch (const std::bad_alloc&) {
    return {};
  }
}

// A drawing asks whether to stop once its stitches since it last asked cover this many pixels,
// or are this many.
inline constexpr double kBatchCoverage = 1 << 18;
inline constexpr int32_t kBatchStitches = 4096;

// Nothing to do before a stitch is drawn.
struct NothingBefore {
  void operator()(int32_t) const {}
};

// The whole design as one batch of lines, drawn with the falloff texture of slot 0, leaving out
// what `leftOut` marks where it is given: a stitch left out still takes its shade, so the others
// keep theirs. `before` is called with each stitch's record index before it is drawn. Answers
// false when `stop` ended it early.
template <class Before = NothingBefore>
inline bool drawDesign(const EM_Stitches& data, const std::vector<uint32_t>& colors, double s,
                       double penX, double penY, double lineWeight, EM_File::StopRequest stop,
                       const LeftOut* leftOut = nullptr, Before before = {}) {
  ShadingGenerator::seed();
  glAALineWidth(static_cast<float>(s * lineWeight));
  glAABegin(1);
  const double side = quadSide(s * lineWeight);
  double covered = 0;
  int32_t stitches = 0;
  const bool whole =
      walkRecords(data, recordLimit(data, -1), s, penX, penY, colors, [&](const WalkedStitch& st) {
        const float shade = ShadingGenerator::next();
        const auto at = static_cast<std::size_t>(st.index);
        const std::uint8_t out = leftOut ? leftOut->flags[at] : 0;
        if (out & kLeaveOutStitch) return true;
        before(st.index);
        if (leftOut && !leftOut->fromStart.empty())
          drawStitch(st, shade, 0.5f, out, leftOut->fromStart[at], leftOut->fromEnd[at]);
        else
          drawStitch(st, shade, 0.5f, out);
        covered += stitchCoverage(st, side);
        if (covered < kBatchCoverage && ++stitches < kBatchStitches) return true;
        covered = 0;
        stitches = 0;
        return !(stop && stop());
      });
  glAAEnd();
  glAAFlush();
  return whole;
}

}  // namespace design_drawing
