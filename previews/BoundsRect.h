#pragma once

#include "runtime/core/Object.h"

// A plain integer rectangle. Nothing normalises it: a negative width or height is kept and
// then contains no point. Every test includes the edges.
class BoundsRect : public rt::Object {
 public:
  BoundsRect(int left, int top, int width, int height) noexcept
      : left(left), top(top), width(width), height(height) {}

  int right() const noexcept { return left + width; }
  void setRight(int v) noexcept { width = v - left; }
  int bottom() const noexcept { return top + height; }
  void setBottom(int v) noexcept { height = v - top; }

  bool isInsideRect(const BoundsRect& o) const noexcept {
    return o.left <= left && left <= o.right() && right() <= o.right() && o.top <= top &&
           top <= o.bottom() && bottom() <= o.bottom();
  }
  bool isPointInside(int x, int y) const noexcept {
    return left <= x && x <= right() && top <= y && y <= bottom();
  }
  bool isOverlapping(const BoundsRect& o) const noexcept {
    return left <= o.right() && top <= o.bottom() && o.top <= bottom() && o.left <= right();
  }

  int left;
  int top;
  int width;
  int height;
};
