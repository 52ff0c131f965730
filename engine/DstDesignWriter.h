#pragma once
// A writer of DST files for our own tools: records of relative moves in 0.1 mm, each no longer
// than one record can go, and the header with the stitch count and the extents.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/DstCode.h"

namespace dst_writer {

constexpr int32_t kStitch = 0, kJump = 1, kColourChange = 2, kEnd = 3;
constexpr int32_t kLongestMove = 121;  // 12.1 mm, the most one record can move

struct Point {
  int32_t x, y;
};

class DesignWriter {
 public:
  // Moves to p with records of the type, each no longer than one record can go.
  void moveTo(Point p, int32_t type) {
    const int32_t dx = p.x - at_.x, dy = p.y - at_.y;
    const int32_t steps =
        std::max(1, (std::max(std::abs(dx), std::abs(dy)) + kLongestMove - 1) / kLongestMove);
    for (int32_t i = 1; i <= steps; ++i) {
      Point next{at_.x + (p.x - at_.x) / (steps - i + 1), at_.y + (p.y - at_.y) / (steps - i + 1)};
      record(next.x - at_.x, next.y - at_.y, type);
      at_ = next;
      grow(at_);
    }
  }

  // Running stitches of about `length` along the straight line to p.
  void runTo(Point p, int32_t length) {
    const double distance = std::hypot(p.x - at_.x, p.y - at_.y);
    const int32_t steps = std::max(1, static_cast<int32_t>(std::lround(distance / length)));
    const Point from = at_;
    for (int32_t i = 1; i <= steps; ++i) {
      moveTo({from.x + (p.x - from.x) * i / steps, from.y + (p.y - from.y) * i / steps}, kStitch);
    }
  }

  // A column of zigzag across the rectangle from top to bottom, `pitch` apart.
  void zigzagColumn(int32_t left, int32_t right, int32_t top, int32_t bottom, int32_t pitch) {
    bool onLeft = true;
    for (int32_t y = top; y >= bottom; y -= pitch, onLeft = !onLeft) {
      moveTo({onLeft ? left : right, y}, kStitch);
    }
  }

  void colourChange() {
    record(0, 0, kColourChange);
    ++colourChanges_;
  }

  std::vector<uint8_t> file(const std::string& label) {
    record(0, 0, kEnd);
    std::vector<uint8_t> out = header(label);
    out.insert(out.end(), records_.begin(), records_.end());
    return out;
  }

 private:
  void record(int32_t dx, int32_t dy, int32_t type) {
    const std::array<uint8_t, 3> bytes = DST_Encode_Stitch(dx, dy, type);
    records_.insert(records_.end(), bytes.begin(), bytes.end());
    ++count_;
  }

  void grow(Point p) {
    minX_ = std::min(minX_, p.x), maxX_ = std::max(maxX_, p.x);
    minY_ = std::min(minY_, p.y), maxY_ = std::max(maxY_, p.y);
  }

  std::vector<uint8_t> header(const std::string& label) const {
    char text[513];
    std::snprintf(text, sizeof text,
                  "LA:%-16.16s\rST:%7d\rCO:%3d\r+X:%5d\r-X:%5d\r+Y:%5d\r-Y:%5d\r"
                  "AX:%+6d\rAY:%+6d\rMX:%+6d\rMY:%+6d\rPD:******\r\x1a",
                  label.c_str(), count_, colourChanges_, maxX_, -minX_, maxY_, -minY_, at_.x, at_.y,
                  0, 0);
    std::vector<uint8_t> out(512, ' ');
    std::copy_n(text, std::char_traits<char>::length(text), out.begin());
    return out;
  }

  std::vector<uint8_t> records_;
  Point at_{0, 0};
  int32_t count_ = 0, colourChanges_ = 0;
  int32_t minX_ = 0, maxX_ = 0, minY_ = 0, maxY_ = 0;
};

// `stitches` stitches back and forth inside a 1 mm square, as a damaged or hostile file piles
// them: more than any drawing can afford.
inline std::vector<uint8_t> pile(int32_t stitches) {
  DesignWriter design;
  for (int32_t i = 0; i < stitches; ++i)
    design.moveTo({i % 2 ? 5 : -5, i % 4 < 2 ? 4 : -4}, kStitch);
  return design.file("Pile");
}

// Fill stitches of about 3 mm in rows 0.4 mm apart across a disc, each layer turned from the one
// below and in a thread of its own, until the stitches are all laid: a design as dense as
// its stitch count makes it.
inline std::vector<uint8_t> disc(int32_t stitches, double diameter) {
  DesignWriter design;
  const double radius = diameter * 5;  // 0.1 mm
  constexpr double kRow = 4, kLength = 30;
  const double pi = std::acos(-1.0);
  int32_t laid = 0;
  for (int layer = 0; laid < stitches; ++layer) {
    if (layer > 0) design.colourChange();
    const double angle = layer * 0.7;
    const double c = std::cos(angle), s = std::sin(angle);
    const auto at = [&](double u, double v) {
      return Point{static_cast<int32_t>(std::lround(u * c - v * s)),
                   static_cast<int32_t>(std::lround(u * s + v * c))};
    };
    bool forward = true;
    for (double v = -radius + kRow / 2; v < radius && laid < stitches; v += kRow) {
      const double half = std::sqrt(radius * radius - v * v);
      const int32_t count = std::max(1, static_cast<int32_t>(std::lround(2 * half / kLength)));
      design.moveTo(at(forward ? -half : half, v), kJump);
      for (int32_t i = 1; i <= count && laid < stitches; ++i, ++laid) {
        // A little stagger from row to row, as fill stitches are laid.
        const double u = -half + 2 * half * (i - 0.3 * std::sin(v * pi / 7) / count) / count;
        design.moveTo(at(forward ? u : -u, v), kStitch);
      }
      forward = !forward;
    }
  }
  return design.file("Disc");
}

}  // namespace dst_writer
