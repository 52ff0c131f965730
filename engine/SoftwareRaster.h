#pragma once
// What the in-memory rasteriser's two sources share (engine/SoftwareTarget.cpp, the general path,
// and engine/SoftwareFastPaths.cpp, the paths of small pieces and quads): the subpixel grid, the
// records a polygon is drawn with, and the small steps both take inline. Nothing else includes it.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/GlAAState.h"
#include "engine/SoftwareTarget.h"
#include "engine/SoftwareTexture.h"
#include "engine/SoftwareVectors.h"

namespace glAA {

namespace software {

// Subpixel precision of positions: 1/256 pixel.
inline constexpr int kSubpixelBits = 8;
inline constexpr float kSubpixel = 1 << kSubpixelBits;
inline constexpr int kHalfPixel = 1 << (kSubpixelBits - 1);
// Positions further out than this are not drawn; no preview comes near it.
inline constexpr float kFarthest = 1 << 20;

// The sign bits of the four lanes, lane i's as bit i.
[[gnu::always_inline]] inline int signBits(I4 v) {
#if defined(__SSE2__)
  return _mm_movemask_ps(_mm_castsi128_ps((__m128i)v));
#else
  return (v[0] < 0) | (v[1] < 0) << 1 | (v[2] < 0) << 2 | (v[3] < 0) << 3;
#endif
}

}  // namespace software

// A polygon's edge functions over the pixel centres of a bounding box: their values at the
// box's first centre, and their steps one pixel right and one row up. Edge i runs from corner i
// to corner i + 1, counter-clockwise, so a centre is inside when no function is negative; a
// centre exactly on an edge belongs to the polygon on one side of it only. A triangle's fourth
// function is 0 everywhere.
struct SoftwareTarget::Edges {
  std::int64_t start[4], stepX[4], stepY[4];
};

// An attribute over the framebuffer: value = at0 + ddx X + ddy Y.
struct SoftwareTarget::Plane {
  float at0 = 0, ddx = 0, ddy = 0;
  [[gnu::always_inline]] float at(float X, float Y) const { return at0 + ddx * X + ddy * Y; }
};

namespace software {

// The attributes of a triangle as planes over the framebuffer, from its positions as given
// (not snapped), as the GL sets them up.
struct Planes {
  SoftwareTarget::Plane r, g, b, a, s, t;
};

// Where `flatColor`, the three share their colour, whose planes are then the colour plus nothing:
// what the plane through three equal values comes to. With `kAlphaOnly`, only the alpha's plane
// is made.
template <bool kAlphaOnly = false>
bool planesOf(const SoftwareTarget::Vertex& v0, const SoftwareTarget::Vertex& v1,
              const SoftwareTarget::Vertex& v2, const float (&X)[3], const float (&Y)[3],
              bool flatColor, Planes& out) {
  const float e1x = X[1] - X[0], e1y = Y[1] - Y[0], e2x = X[2] - X[0], e2y = Y[2] - Y[0];
  const float det = e1x * e2y - e2x * e1y;
  if (!(std::fabs(det) > 0)) return false;
  const float inverse = 1 / det;
  const auto plane = [&](float a0, float a1, float a2) {
    const float d1 = a1 - a0, d2 = a2 - a0;
    const float ddx = (d1 * e2y - d2 * e1y) * inverse, ddy = (d2 * e1x - d1 * e2x) * inverse;
    return SoftwareTarget::Plane{a0 - ddx * X[0] - ddy * Y[0], ddx, ddy};
  };
  if constexpr (kAlphaOnly) {
    out.a = plane(v0.a, v1.a, v2.a);
    return true;
  }
  if (flatColor) {
    out.r = SoftwareTarget::Plane{v0.r, 0, 0};
    out.g = SoftwareTarget::Plane{v0.g, 0, 0};
    out.b = SoftwareTarget::Plane{v0.b, 0, 0};
  } else {
    out.r = plane(v0.r, v1.r, v2.r);
    out.g = plane(v0.g, v1.g, v2.g);
    out.b = plane(v0.b, v1.b, v2.b);
  }
  out.a = plane(v0.a, v1.a, v2.a);
  // Texture coordinates are in texels of a 128-texel texture, as the texture matrix scales them.
  constexpr float kScale = 1.0f / kTextureSize;
  out.s = plane(v0.s * kScale, v1.s * kScale, v2.s * kScale);
  out.t = plane(v0.t * kScale, v1.t * kScale, v2.t * kScale);
  return true;
}

}  // namespace software

// The pixel centres a polygon's snapped corners bound, clipped to the picture.
struct SoftwareTarget::Box {
  int x0, y0, x1, y1;
};

// A strip's eight corners in subpixels, four to a vector.
struct SoftwareTarget::Corners {
  software::I4 x[2], y[2];
  void widen(std::int64_t* wx, std::int64_t* wy) const {
    for (int k = 0; k < 2; ++k)
      for (int i = 0; i < software::kLanes; ++i) wx[4 * k + i] = x[k][i], wy[4 * k + i] = y[k][i];
  }
};

// What is made once for a polygon and used at every pixel inside it.
struct SoftwareTarget::Shading {
  software::Planes planes;
  software::LevelChoice levels;
  const software::LevelView* level0 = nullptr;
  const software::LevelView* level1 = nullptr;
  // A colour channel whose plane is flat is the same byte at every pixel: the plane's value
  // plus nothing, at0 + 0 X + 0 Y.
  bool flatColor;
  std::uint8_t bgr[3];
};

// The centres inside a polygon waiting to be shaded, in the order found, with room to repeat the
// last one up to a whole group.
struct SoftwareTarget::Pixels {
  static constexpr int kMost = 64;
  std::int32_t x[kMost + software::kLanes], y[kMost + software::kLanes];
  // Where two polygons' pixels are shaded together: -1 for the second one's, else 0.
  std::int32_t second[kMost + software::kLanes];
  int count = 0;
};

[[gnu::always_inline]] inline bool SoftwareTarget::hidden(const Box& box) const {
  using namespace software;
  // A large box is left to the filling, which passes over its hidden pixels anyway: looking
  // through it first would cost as much again where a pixel late in it shows.
  constexpr int kMostLooked = 64;
  if (!hiddenBefore_ || (box.x1 - box.x0 + 1) * (box.y1 - box.y0 + 1) > kMostLooked) return false;
  // A box at most eight pixels wide, a row of them at once, four by four.
  if (box.x1 - box.x0 < 8 && box.x0 + 8 <= width_) {
    const int lanes = (2 << (box.x1 - box.x0)) - 1;
    const I4 now = splat(stitch_);
    const std::int32_t* row =
        hiddenBefore_ + static_cast<std::size_t>(height_ - 1 - box.y0) * width_ + box.x0;
    for (int py = box.y0; py <= box.y1; ++py, row -= width_) {
      I4 first, second;
      std::memcpy(&first, row, sizeof first);
      std::memcpy(&second, row + kLanes, sizeof second);
      if (((signBits(first <= now) | signBits(second <= now) << 4) & lanes) != 0) return false;
    }
    return true;
  }
  for (int py = box.y0; py <= box.y1; ++py) {
    const std::int32_t* row = hiddenBefore_ + static_cast<std::size_t>(height_ - 1 - py) * width_;
    for (int px = box.x0; px <= box.x1; ++px)
      if (row[px] <= stitch_) return false;
  }
  return true;
}

[[gnu::always_inline]] inline bool SoftwareTarget::boxWithin(std::int64_t minX, std::int64_t maxX,
                                                             std::int64_t minY, std::int64_t maxY,
                                                             Box& box) const {
  using software::kHalfPixel, software::kSubpixelBits;
  // The pixels whose centres lie inside the bounds.
  const auto firstCentre = [](std::int64_t lo) { return (lo - kHalfPixel + 255) >> kSubpixelBits; };
  const auto lastCentre = [](std::int64_t hi) { return (hi - kHalfPixel) >> kSubpixelBits; };
  box.x0 = static_cast<int>(std::max<std::int64_t>(0, firstCentre(minX)));
  box.x1 = static_cast<int>(std::min<std::int64_t>(width_ - 1, lastCentre(maxX)));
  box.y0 = static_cast<int>(std::max<std::int64_t>(0, firstCentre(minY)));
  box.y1 = static_cast<int>(std::min<std::int64_t>(height_ - 1, lastCentre(maxY)));
  return box.x0 <= box.x1 && box.y0 <= box.y1;
}

}  // namespace glAA
