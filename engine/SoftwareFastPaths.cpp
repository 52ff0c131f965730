// The in-memory rasteriser's fast paths: a line piece shorter than a pixel drawn as both its caps
// in one walk (smallPiece), and small convex quads found four centres at a time (quadAt, by way of
// smallQuad and smallStrip). Each answers false, having drawn nothing, where the general path of
// engine/SoftwareTarget.cpp is to draw; both draw the same pixels but for rounding.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/SoftwareRaster.h"

namespace glAA {

using namespace software;

namespace {

using Plane = SoftwareTarget::Plane;
using Pixels = SoftwareTarget::Pixels;
using Shading = SoftwareTarget::Shading;

// A polygon's corners lie within this many subpixels of its box's first centre for a fast path
// to take it: its edge functions, and their steps across the box, then stay within 32 bits, and
// capEdges' factors within 16.
constexpr std::int32_t kNearest = 1 << 13;

// Each lane to the nearest integer (ties to even), for lanes well inside the int range.
[[gnu::always_inline]] inline I4 roundToInts(F4 v) {
#if defined(__SSE2__)
  return (I4)_mm_cvtps_epi32((__m128)v);
#else
  I4 out;
  for (int i = 0; i < kLanes; ++i) out[i] = static_cast<std::int32_t>(std::nearbyint(v[i]));
  return out;
#endif
}

// The least (`kMost` false) or the greatest of the lanes of a and b.
template <bool kMost>
[[gnu::always_inline]] inline std::int32_t extreme(I4 a, I4 b) {
  const auto pick = [](I4 p, I4 q) { return kMost ? select(p > q, p, q) : select(p < q, p, q); };
  I4 m = pick(a, b);
  m = pick(m, __builtin_shufflevector(m, m, 2, 3, 0, 1));
  return pick(m, __builtin_shufflevector(m, m, 1, 0, 3, 2))[0];
}

}  // namespace

bool SoftwareTarget::snapEight(const Vertex* v, float* fx, float* fy, Corners& corners) const {
  const float h = static_cast<float>(height_);
  F4 px[2], py[2];
  for (int k = 0; k < 2; ++k) {
    const Vertex* q = v + 4 * k;
    px[k] = F4{q[0].x, q[1].x, q[2].x, q[3].x};
    py[k] = h - F4{q[0].y, q[1].y, q[2].y, q[3].y};
  }
  const auto near = [](F4 a) { return (F4)((I4)a & 0x7FFFFFFF) < kFarthest; };
  if (signBits(near(px[0]) & near(px[1]) & near(py[0]) & near(py[1])) != 0xF) return false;
  // Scaled by a power of two, a position within kFarthest is whole in single precision and
  // within 32 bits.
  I4* ix = corners.x;
  I4* iy = corners.y;
  for (int k = 0; k < 2; ++k) {
    ix[k] = roundToInts(px[k] * kSubpixel);
    iy[k] = roundToInts(py[k] * kSubpixel);
    std::memcpy(fx + 4 * k, &px[k], sizeof px[k]);
    std::memcpy(fy + 4 * k, &py[k], sizeof py[k]);
  }
  return true;
}
namespace {

// a0 b0 + a1 b1 in each lane, for lanes that hold a0 in their low 16 bits and a1 in their high
// 16 (both signed), b0 and b1 alike (pairs makes them).
[[gnu::always_inline]] inline I4 pairs(I4 low, I4 high) {
  return (low & 0xFFFF) | (high << 16);
}
[[gnu::always_inline]] inline I4 dotPairs(I4 a, I4 b) {
#if defined(__SSE2__)
  return (I4)_mm_madd_epi16((__m128i)a, (__m128i)b);
#else
  const I4 lowA = (a << 16) >> 16, lowB = (b << 16) >> 16;
  return lowA * lowB + (a >> 16) * (b >> 16);
#endif
}

// A cap of a short piece: its edge functions over a box whose first centre is at 0, as 32-bit
// lanes, from its corners relative to that centre, as convexEdges makes them (in another order,
// which a test of all four does not see). False where the corners make no strictly convex
// quadrilateral. The corners lie within kNearest subpixels of the centre, so each product's
// factors fit 16 bits.
[[gnu::always_inline]] inline bool capEdges(I4 rx, I4 ry, I4& start, I4& stepX, I4& stepY) {
  const I4 nextX = __builtin_shufflevector(rx, rx, 1, 2, 3, 0);
  const I4 nextY = __builtin_shufflevector(ry, ry, 1, 2, 3, 0);
  const I4 dx = nextX - rx, dy = nextY - ry;
  const I4 turn = dotPairs(pairs(dx, -dy), pairs(__builtin_shufflevector(dy, dy, 1, 2, 3, 0),
                                                 __builtin_shufflevector(dx, dx, 1, 2, 3, 0)));
  const bool counterClockwise = signBits(turn > 0) == 0xF;
  const bool clockwise = signBits(turn < 0) == 0xF;
  if (!counterClockwise && !clockwise) return false;
  // Clockwise, each edge runs back from the next corner.
  const I4 ex = counterClockwise ? dx : -dx, ey = counterClockwise ? dy : -dy;
  const I4 fromX = counterClockwise ? rx : nextX, fromY = counterClockwise ? ry : nextY;
  const I4 bias = ~((ey > 0) | ((ey == 0) & (ex < 0)));
  start = dotPairs(pairs(ey, -ex), pairs(fromX, fromY)) + bias;
  stepX = -ey * (1 << kSubpixelBits);
  stepY = ex * (1 << kSubpixelBits);
  return true;
}

}  // namespace

bool SoftwareTarget::smallPiece(const Vertex* v, const float* fx, const float* fy,
                                const Corners& corners, const Texture* texture) {
  const I4 *x = corners.x, *y = corners.y;
  // The body's second pair lies on its first: the caps meet there. Corners 2 and 3 are lanes 2
  // and 3 of the first vectors, 4 and 5 lanes 0 and 1 of the second.
  if (signBits(__builtin_shufflevector(x[0], y[0], 2, 3, 6, 7) !=
               __builtin_shufflevector(x[1], y[1], 0, 1, 4, 5)) != 0)
    return false;
  // A clear cap is passed over whole by the general path.
  const auto clear = [&](int b) {
    return v[b].a == 0 && v[b + 1].a == 0 && v[b + 2].a == 0 && v[b + 3].a == 0;
  };
  if (clear(0) || clear(4)) return false;
  // The second cap's set-up is the first one's mirrored across the line between them, which
  // needs one colour throughout, texture columns alike in both and rows that mirror, and corners
  // that mirror (to the subpixel each is rounded to).
  // Red, green and blue compared at once, as sameColor compares them.
  static_assert(offsetof(Vertex, g) == offsetof(Vertex, r) + sizeof(float) &&
                offsetof(Vertex, b) == offsetof(Vertex, r) + 2 * sizeof(float) &&
                offsetof(Vertex, a) == offsetof(Vertex, r) + 3 * sizeof(float));
  const auto rgba = [](const Vertex& corner) {
    F4 c;
    std::memcpy(&c, &corner.r, sizeof c);
    return c;
  };
  const F4 colour = rgba(v[0]);
  for (int i = 1; i < 8; ++i)
    if ((signBits(rgba(v[i]) == colour) & 7) != 7) return false;
  if (v[1].t != v[0].t || v[6].t != v[0].t || v[7].t != v[0].t || v[3].t != v[2].t ||
      v[5].t != v[4].t)
    return false;
  if (v[2].s != v[0].s || v[4].s != v[0].s || v[6].s != v[0].s || v[3].s != v[1].s ||
      v[5].s != v[1].s || v[7].s != v[1].s)
    return false;
  // Corners 0 and 1 with 6 and 7 about 2 and 3, x and y together.
  const I4 off = __builtin_shufflevector(x[0], y[0], 0, 1, 4, 5) +
                 __builtin_shufflevector(x[1], y[1], 2, 3, 6, 7) -
                 2 * __builtin_shufflevector(x[0], y[0], 2, 3, 6, 7);
  if (signBits((off > 2) | (off < -2)) != 0) return false;
  const std::int64_t lowX = extreme<false>(x[0], x[1]), highX = extreme<true>(x[0], x[1]);
  const std::int64_t lowY = extreme<false>(y[0], y[1]), highY = extreme<true>(y[0], y[1]);
  // A piece at most kNearest subpixels across has every corner that near its box's first centre,
  // which lies within its bounds.
  if (highX - lowX > kNearest || highY - lowY > kNearest) return false;
  Box box;
  if (!boxWithin(lowX, highX, lowY, highY, box)) return true;
  if ((box.x1 - box.x0 + 1) * (box.y1 - box.y0 + 1) > Pixels::kMost) return false;
  if (hiddenBefore_ && hidden(box)) return true;
  // Each cap's outline as a strip's quad has it, both over the one box: a centre on the line
  // between them goes to one cap, as where they are drawn one at a time. The corners are taken
  // from the box's first centre.
  const std::int32_t cx = (box.x0 << kSubpixelBits) + kHalfPixel;
  const std::int32_t cy = (box.y0 << kSubpixelBits) + kHalfPixel;
  I4 rowOne, rowTwo, stepOneX, stepOneY, stepTwoX, stepTwoY;
  if (!capEdges(__builtin_shufflevector(x[0], x[0], 0, 1, 3, 2) - cx,
                __builtin_shufflevector(y[0], y[0], 0, 1, 3, 2) - cy, rowOne, stepOneX, stepOneY) ||
      !capEdges(__builtin_shufflevector(x[1], x[1], 0, 1, 3, 2) - cx,
                __builtin_shufflevector(y[1], y[1], 0, 1, 3, 2) - cy, rowTwo, stepTwoX, stepTwoY))
    return false;
  // A centre is inside a cap where no edge function is negative there: no sign bit set.
  Pixels found;
  int count = 0;
  for (int py = box.y0; py <= box.y1; ++py) {
    I4 a = rowOne, b = rowTwo;
    rowOne += stepOneY;
    rowTwo += stepTwoY;
    const std::int32_t* hiddenRow =
        hiddenBefore_ ? hiddenBefore_ + static_cast<std::size_t>(height_ - 1 - py) * width_
                      : nullptr;
    for (int px = box.x0; px <= box.x1; ++px) {
      const int outOne = signBits(a), outTwo = signBits(b);
      a += stepOneX;
      b += stepTwoX;
      if ((outOne != 0 && outTwo != 0) || (hiddenRow && hiddenRow[px] > stitch_)) continue;
      // Caps drawn one at a time would both draw a centre in both; here there is none such.
      if ((outOne | outTwo) == 0) return false;
      found.x[count] = px;
      found.y[count] = py;
      found.second[count] = outTwo == 0 ? -1 : 0;
      ++count;
    }
  }
  if (count == 0) return true;
  found.count = count;
  constexpr int kFirst[3] = {0, 1, 3}, kSecond[3] = {2, 0, 3};
  Shading first;
  if (!setUp(v, fx, fy, kFirst, kSecond, texture, first, true)) {
    // The first cap has drawn itself as two triangles: the second is drawn on its own.
    std::int64_t wx[8], wy[8];
    corners.widen(wx, wy);
    if (Box own; boxOf(wx + 4, wy + 4, 4, own) && !hidden(own))
      quadIn(v + 4, fx + 4, fy + 4, wx + 4, wy + 4, own, true, texture);
    return true;
  }
  // The second cap's texture rows run back from the line between the caps as the first's run
  // towards it; its columns go on from the first's. Its alpha has a plane of its own where its
  // corners' alphas are not all one.
  const float turn = (v[2].t + v[4].t) * (1.0f / kTextureSize);
  Plane alpha = first.planes.a;
  if (std::any_of(v + 1, v + 8, [&](const Vertex& corner) { return corner.a != v[0].a; })) {
    const float X[3] = {fx[4], fx[5], fx[7]}, Y[3] = {fy[4], fy[5], fy[7]};
    if (Planes own; planesOf<true>(v[4], v[5], v[7], X, Y, true, own)) alpha = own.a;
  }
  shadeMirrored(first, turn, alpha, texture, found);
  return true;
}

bool SoftwareTarget::smallQuad(const Vertex* v, const float* fx, const float* fy,
                               const std::int64_t* ox, const std::int64_t* oy, const Box& box,
                               const int* first, const int* second, const Texture* texture) {
  const std::int64_t cx = (static_cast<std::int64_t>(box.x0) << kSubpixelBits) + kHalfPixel;
  const std::int64_t cy = (static_cast<std::int64_t>(box.y0) << kSubpixelBits) + kHalfPixel;
  I4 rx, ry;
  bool far = false;
  for (int i = 0; i < 4; ++i) {
    const std::int64_t dx = ox[i] - cx, dy = oy[i] - cy;
    far |= static_cast<std::uint64_t>(dx + kNearest) > std::uint64_t{2} * kNearest;
    far |= static_cast<std::uint64_t>(dy + kNearest) > std::uint64_t{2} * kNearest;
    rx[i] = static_cast<std::int32_t>(dx);
    ry[i] = static_cast<std::int32_t>(dy);
  }
  return !far && quadAt(v, fx, fy, rx, ry, box, first, second, texture);
}

bool SoftwareTarget::quadAt(const Vertex* v, const float* fx, const float* fy, I4 rx, I4 ry,
                            const Box& box, const int* first, const int* second,
                            const Texture* texture) {
  I4 start, stepX, stepY;
  if (!capEdges(rx, ry, start, stepX, stepY)) return false;
  // Each edge's function at four neighbouring centres of the box's first row, and its steps four
  // centres on and one row up.
  // The four edges' lanes turned into four centres' lanes.
  const I4 next = start + stepX, third = next + stepX, fourth = third + stepX;
  const I4 low01 = __builtin_shufflevector(start, next, 0, 4, 1, 5);
  const I4 low23 = __builtin_shufflevector(third, fourth, 0, 4, 1, 5);
  const I4 high01 = __builtin_shufflevector(start, next, 2, 6, 3, 7);
  const I4 high23 = __builtin_shufflevector(third, fourth, 2, 6, 3, 7);
  I4 column[4] = {__builtin_shufflevector(low01, low23, 0, 1, 4, 5),
                  __builtin_shufflevector(low01, low23, 2, 3, 6, 7),
                  __builtin_shufflevector(high01, high23, 0, 1, 4, 5),
                  __builtin_shufflevector(high01, high23, 2, 3, 6, 7)};
  const I4 four = stepX * 4;
  const I4 across[4] = {__builtin_shufflevector(four, four, 0, 0, 0, 0),
                        __builtin_shufflevector(four, four, 1, 1, 1, 1),
                        __builtin_shufflevector(four, four, 2, 2, 2, 2),
                        __builtin_shufflevector(four, four, 3, 3, 3, 3)};
  const I4 up0 = __builtin_shufflevector(stepY, stepY, 0, 0, 0, 0);
  const I4 up1 = __builtin_shufflevector(stepY, stepY, 1, 1, 1, 1);
  const I4 up2 = __builtin_shufflevector(stepY, stepY, 2, 2, 2, 2);
  const I4 up3 = __builtin_shufflevector(stepY, stepY, 3, 3, 3, 3);
  Shading shading;
  bool ready = false;
  Pixels found;
  int count = 0;
  const bool textured = texture != nullptr;
  // The box is walked a column of four centres at a time, up each; every centre is found once,
  // so the order leaves the picture as it is.
  for (int px = box.x0; px <= box.x1; px += 4) {
    const unsigned lanes = box.x1 - px < 3 ? (2u << (box.x1 - px)) - 1 : 0xFu;
    const bool whole = px + 4 <= width_;
    I4 e0 = column[0], e1 = column[1], e2 = column[2], e3 = column[3];
    for (int i = 0; i < 4; ++i) column[i] += across[i];
    // The hidden stitches' rows run down from the framebuffer's top.
    std::ptrdiff_t later = (static_cast<std::ptrdiff_t>(height_) - 1 - box.y0) * width_ + px;
    for (int py = box.y0; py <= box.y1; ++py, later -= width_) {
      // A centre is inside where no edge function is negative there: no sign bit set.
      unsigned in = ~static_cast<unsigned>(signBits(e0 | e1 | e2 | e3)) & lanes;
      e0 += up0, e1 += up1, e2 += up2, e3 += up3;
      if (in == 0) continue;
      if (hiddenBefore_) {
        // Pixels that later stitches hide are left as they are.
        if (whole) {
          I4 stitches;
          std::memcpy(&stitches, hiddenBefore_ + later, sizeof stitches);
          in &= ~static_cast<unsigned>(signBits(stitches > splat(stitch_)));
        } else {
          for (int k = 0; k < 4; ++k)
            if ((in >> k & 1) && hiddenBefore_[later + k] > stitch_) in &= ~(1u << k);
        }
        if (in == 0) continue;
      }
      if (!ready) {
        // The planes are made at the first centre drawn, since many small polygons have none.
        if (!setUp(v, fx, fy, first, second, texture, shading)) return true;
        ready = true;
      }
      for (; in != 0; in &= in - 1) {
        found.x[count] = px + std::countr_zero(in);
        found.y[count] = py;
        ++count;
      }
      if (count > Pixels::kMost - 4) {
        found.count = count;
        shade(shading, textured, found);
        count = 0;
      }
    }
  }
  if (count > 0) {
    found.count = count;
    shade(shading, textured, found);
  }
  return true;
}

void SoftwareTarget::smallStrip(const Vertex* v, const float* fx, const float* fy,
                                const Corners& corners, const Texture* texture) {
  const I4 *x = corners.x, *y = corners.y;
  // Each quad's outline, as quadIn takes it: corners b, b + 1, b + 3 and b + 2.
  const I4 outlineX[3] = {__builtin_shufflevector(x[0], x[0], 0, 1, 3, 2),
                          __builtin_shufflevector(x[0], x[1], 2, 3, 5, 4),
                          __builtin_shufflevector(x[1], x[1], 0, 1, 3, 2)};
  const I4 outlineY[3] = {__builtin_shufflevector(y[0], y[0], 0, 1, 3, 2),
                          __builtin_shufflevector(y[0], y[1], 2, 3, 5, 4),
                          __builtin_shufflevector(y[1], y[1], 0, 1, 3, 2)};
  // Each quad's bounds, all three at once: those of each pair of corners, then of each quad's
  // two pairs (lanes 0 to 2).
  const auto least = [](I4 a, I4 b) { return select(a < b, a, b); };
  const auto most = [](I4 a, I4 b) { return select(a > b, a, b); };
  const auto bounds = [&](const I4* c, I4& low, I4& high) {
    const I4 even = __builtin_shufflevector(c[0], c[1], 0, 2, 4, 6);
    const I4 odd = __builtin_shufflevector(c[0], c[1], 1, 3, 5, 7);
    const I4 pairLow = least(even, odd), pairHigh = most(even, odd);
    low = least(pairLow, __builtin_shufflevector(pairLow, pairLow, 1, 2, 3, 3));
    high = most(pairHigh, __builtin_shufflevector(pairHigh, pairHigh, 1, 2, 3, 3));
  };
  I4 lowX, highX, lowY, highY;
  bounds(x, lowX, highX);
  bounds(y, lowY, highY);
  // The pixels whose centres lie inside them, clipped to the picture, as boxWithin finds them.
  const I4 x0 = most((lowX - kHalfPixel + 255) >> kSubpixelBits, splat(0));
  const I4 x1 = least((highX - kHalfPixel) >> kSubpixelBits, splat(width_ - 1));
  const I4 y0 = most((lowY - kHalfPixel + 255) >> kSubpixelBits, splat(0));
  const I4 y1 = least((highY - kHalfPixel) >> kSubpixelBits, splat(height_ - 1));
  const int empty = signBits((x1 < x0) | (y1 < y0));
  constexpr int kFirst[3] = {0, 1, 3}, kSecond[3] = {2, 0, 3};
  for (int q = 0; q < 3; ++q) {
    const int b = 2 * q;
    if (empty >> q & 1) continue;
    // Nothing passes the alpha test where every vertex is clear.
    if (v[b].a == 0 && v[b + 1].a == 0 && v[b + 2].a == 0 && v[b + 3].a == 0) continue;
    const I4 ox = outlineX[q], oy = outlineY[q];
    // A quad whose second pair lies on its first has no area: a line piece shorter than a pixel
    // has such a body between its caps. Its outline's corners 0 and 3, 1 and 2 are then one.
    if (signBits(__builtin_shufflevector(ox, oy, 0, 1, 4, 5) !=
                 __builtin_shufflevector(ox, oy, 3, 2, 7, 6)) == 0)
      continue;
    const Box box = {x0[q], y0[q], x1[q], y1[q]};
    if (hidden(box)) continue;
    const I4 rx = ox - ((box.x0 << kSubpixelBits) + kHalfPixel);
    const I4 ry = oy - ((box.y0 << kSubpixelBits) + kHalfPixel);
    if (signBits((rx > kNearest) | (rx < -kNearest) | (ry > kNearest) | (ry < -kNearest)) == 0 &&
        quadAt(v + b, fx + b, fy + b, rx, ry, box, kFirst, kSecond, texture))
      continue;
    // Too far across, or not strictly convex: the general path.
    std::int64_t wx[8], wy[8];
    corners.widen(wx, wy);
    quadIn(v + b, fx + b, fy + b, wx + b, wy + b, box, true, texture);
  }
}
}  // namespace glAA
