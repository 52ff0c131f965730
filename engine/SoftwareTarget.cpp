// The rasteriser of the drawing in memory, its general path: polygons set up and filled as the GL
// fills them, their pixels shaded four at a time. Short line pieces and small quads take the fast
// paths of SoftwareFastPaths.cpp first.
#include "engine/SoftwareTarget.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "engine/GlAAState.h"
#include "engine/SoftwareRaster.h"
#include "engine/SoftwareTexture.h"
#include "engine/SoftwareVectors.h"

namespace glAA {

using namespace software;

namespace {

// A position in whole subpixels, rounded to nearest (ties to even). Scaled by a power of two,
// a position within kFarthest is whole in single precision, and the conversion rounds it as the
// addition of a rounder does.
std::int64_t toSubpixels(float v) {
#if defined(__SSE__) && defined(__x86_64__)
  return _mm_cvtss_si64(_mm_set_ss(v * kSubpixel));
#else
  constexpr double kRounder = 0x1.8p52;
  return static_cast<std::int64_t>((static_cast<double>(v) * kSubpixel + kRounder) - kRounder);
#endif
}

// log2 taken piecewise linear between powers of two: the exponent plus the mantissa's fraction.
float fastLog2(float v) {
  if (!(v >= std::numeric_limits<float>::min())) return -1000;
  if (!(v <= std::numeric_limits<float>::max())) return 1000;
  const auto bits = std::bit_cast<std::uint32_t>(v);
  const int exponent = static_cast<int>((bits >> 23) & 0xFF) - 127;
  const float mantissa = std::bit_cast<float>((bits & 0x7FFFFFu) | 0x3F800000u);  // in [1, 2)
  return static_cast<float>(exponent) + (mantissa - 1);
}

bool within(float v) {
  return std::fabs(v) < kFarthest;
}

}  // namespace

SoftwareTarget::SoftwareTarget(std::uint8_t* pixels, int32_t width, int32_t height,
                               bool alphaAccumulates)
    : pixels_(pixels),
      width_(width),
      height_(height),
      alphaAccumulates_(alphaAccumulates),
      // Just above one step of an 8-bit channel, as the preview's alpha test passes.
      alphaReference_(std::bit_cast<float>(0x3B808081u)) {}

void SoftwareTarget::clear(float r, float g, float b, float a) {
  const std::uint8_t bgra[4] = {unitToByte(b), unitToByte(g), unitToByte(r), unitToByte(a)};
  const std::size_t count = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
  for (std::size_t i = 0; i < count; ++i) std::memcpy(pixels_ + 4 * i, bgra, 4);
}

namespace {

using Edges = SoftwareTarget::Edges;

// The edges of the convex polygon of `n` (3 or 4) corners, taken in reverse where they run
// clockwise.
void edgesOf(const std::int64_t* px, const std::int64_t* py, int n, bool clockwise, int x0, int y0,
             Edges& e) {
  std::int64_t x[4], y[4];
  for (int i = 0; i < n; ++i) {
    const int k = clockwise ? n - 1 - i : i;
    x[i] = px[k];
    y[i] = py[k];
  }
  const std::int64_t cx = (static_cast<std::int64_t>(x0) << kSubpixelBits) + kHalfPixel;
  const std::int64_t cy = (static_cast<std::int64_t>(y0) << kSubpixelBits) + kHalfPixel;
  for (int i = 0; i < 4; ++i) {
    if (i >= n) {
      e.start[i] = e.stepX[i] = e.stepY[i] = 0;
      continue;
    }
    const int j = i + 1 == n ? 0 : i + 1;
    const std::int64_t dx = x[j] - x[i], dy = y[j] - y[i];
    const std::int64_t bias = (dy > 0 || (dy == 0 && dx < 0)) ? 0 : -1;
    e.start[i] = dx * (cy - y[i]) - dy * (cx - x[i]) + bias;
    e.stepX[i] = -dy * (1 << kSubpixelBits);
    e.stepY[i] = dx * (1 << kSubpixelBits);
  }
}

// Twice the signed area of the triangle: positive counter-clockwise.
std::int64_t area(const std::int64_t* x, const std::int64_t* y) {
  return x[0] * y[1] - x[1] * y[0] + x[1] * y[2] - x[2] * y[1] + x[2] * y[0] - x[0] * y[2];
}

// The edges of a strictly convex quadrilateral, as edgesOf makes them, and 1 where its corners
// run counter-clockwise, -1 clockwise; 0, and no edges, where they make no such quadrilateral.
// Each edge's vector is taken once for the turns and the edges alike.
int convexEdges(const std::int64_t* x, const std::int64_t* y, int x0, int y0, Edges& e) {
  std::int64_t dx[4], dy[4];
  for (int i = 0; i < 4; ++i) dx[i] = x[(i + 1) & 3] - x[i], dy[i] = y[(i + 1) & 3] - y[i];
  int positive = 0, negative = 0;
  for (int i = 0; i < 4; ++i) {
    const int j = (i + 1) & 3;
    const std::int64_t turn = dx[i] * dy[j] - dy[i] * dx[j];
    positive += turn > 0;
    negative += turn < 0;
  }
  const int result = positive == 4 ? 1 : negative == 4 ? -1 : 0;
  if (result == 0) return 0;
  const std::int64_t cx = (static_cast<std::int64_t>(x0) << kSubpixelBits) + kHalfPixel;
  const std::int64_t cy = (static_cast<std::int64_t>(y0) << kSubpixelBits) + kHalfPixel;
  const auto edge = [&](int i, int from, std::int64_t ex, std::int64_t ey) {
    const std::int64_t bias = (ey > 0 || (ey == 0 && ex < 0)) ? 0 : -1;
    e.start[i] = ex * (cy - y[from]) - ey * (cx - x[from]) + bias;
    e.stepX[i] = -ey * (1 << kSubpixelBits);
    e.stepY[i] = ex * (1 << kSubpixelBits);
  };
  if (result > 0) {
    for (int i = 0; i < 4; ++i) edge(i, i, dx[i], dy[i]);
  } else {
    // Clockwise, edge i runs from corner 3 - i back along the edge that ends there.
    for (int i = 0; i < 4; ++i) edge(i, 3 - i, -dx[(2 - i) & 3], -dy[(2 - i) & 3]);
  }
  return result;
}

}  // namespace

namespace {

using Plane = SoftwareTarget::Plane;

// Whether the planes give the vertex's own values at its position: then a quad's second
// triangle is drawn with its first one's planes.
// A flat colour's planes give the vertex's colour where it has that very colour.
bool onPlanes(const Planes& p, const SoftwareTarget::Vertex& v, float X, float Y, bool flatColor) {
  const auto near = [](float predicted, float actual) {
    return std::fabs(predicted - actual) <= 1e-4f * (1 + std::fabs(actual));
  };
  constexpr float kScale = 1.0f / kTextureSize;
  return (flatColor ||
          (near(p.r.at(X, Y), v.r) && near(p.g.at(X, Y), v.g) && near(p.b.at(X, Y), v.b))) &&
         near(p.a.at(X, Y), v.a) && near(p.s.at(X, Y), v.s * kScale) &&
         near(p.t.at(X, Y), v.t * kScale);
}

// planesOf and onPlanes for corners of one colour: the alpha's and the texture's planes side by
// side in the lanes of one vector, each lane's arithmetic that of planesOf's. 0 where there are
// no planes, 1 where `other` is off them, 2 where it is on them or null.
int flatPlanes(const SoftwareTarget::Vertex& v0, const SoftwareTarget::Vertex& v1,
               const SoftwareTarget::Vertex& v2, const float (&X)[3], const float (&Y)[3],
               const SoftwareTarget::Vertex* other, float otherX, float otherY, Planes& out) {
  const float e1x = X[1] - X[0], e1y = Y[1] - Y[0], e2x = X[2] - X[0], e2y = Y[2] - Y[0];
  const float det = e1x * e2y - e2x * e1y;
  if (!(std::fabs(det) > 0)) return 0;
  const float inverse = 1 / det;
  constexpr float kScale = 1.0f / kTextureSize;
  const auto values = [&](const SoftwareTarget::Vertex& c) {
    return F4{c.a, c.s, c.t, 0} * F4{1, kScale, kScale, 1};
  };
  const F4 a0 = values(v0);
  const F4 d1 = values(v1) - a0, d2 = values(v2) - a0;
  const F4 ddx = (d1 * e2y - d2 * e1y) * inverse, ddy = (d2 * e1x - d1 * e2x) * inverse;
  const F4 at0 = a0 - ddx * X[0] - ddy * Y[0];
  out.r = Plane{v0.r, 0, 0};
  out.g = Plane{v0.g, 0, 0};
  out.b = Plane{v0.b, 0, 0};
  out.a = Plane{at0[0], ddx[0], ddy[0]};
  out.s = Plane{at0[1], ddx[1], ddy[1]};
  out.t = Plane{at0[2], ddx[2], ddy[2]};
  if (!other) return 2;
  const F4 actual = values(*other);
  const F4 predicted = at0 + ddx * otherX + ddy * otherY;
  const auto magnitude = [](F4 f) { return (F4)((I4)f & 0x7FFFFFFF); };
  const I4 near = magnitude(predicted - actual) <= 1e-4f * (1 + magnitude(actual));
  return (signBits(near) & 7) == 7 ? 2 : 1;
}

bool sameColor(const SoftwareTarget::Vertex& a, const SoftwareTarget::Vertex& b) {
  return a.r == b.r && a.g == b.g && a.b == b.b;
}

}  // namespace

namespace {

// How the GL splits a quad into two triangles, and the quad's outline around them: one end of
// the shared edge, the first triangle's own corner, the shared edge's other end and the second
// triangle's own corner.
struct Split {
  int first[3], second[3], outline[4];
};
constexpr Split kSplits[2] = {{{0, 1, 2}, {0, 2, 3}, {0, 1, 2, 3}},   // GL_QUADS
                              {{0, 1, 3}, {2, 0, 3}, {0, 1, 3, 2}}};  // GL_QUAD_STRIP

}  // namespace

void SoftwareTarget::triangle(const Vertex& a, const Vertex& b, const Vertex& c,
                              const Texture* texture) {
  const Vertex v[3] = {a, b, c};
  if (a.a == 0 && b.a == 0 && c.a == 0) return;
  float fx[3], fy[3];
  std::int64_t x[3], y[3];
  for (int i = 0; i < 3; ++i)
    if (!snap(v[i], fx[i], fy[i], x[i], y[i])) return;
  Box box;
  if (!boxOf(x, y, 3, box)) return;
  const std::int64_t twice = area(x, y);
  if (twice == 0) return;
  Edges edges;
  edgesOf(x, y, 3, twice < 0, box.x0, box.y0, edges);
  constexpr int kOnly[3] = {0, 1, 2};
  fill<false>(v, fx, fy, kOnly, nullptr, box, edges, edges, texture);
}

void SoftwareTarget::quads(const Vertex* v, int count, bool strip, const Texture* texture) {
  // Every vertex is placed once: a strip's quads share theirs.
  constexpr int kMost = 8;
  float fx[kMost], fy[kMost];
  std::int64_t x[kMost] = {}, y[kMost] = {};
  bool usable[kMost];
  count = std::min(count, kMost);
  // A line piece's strip is placed four corners at a time, and may be one shorter than a pixel.
  if (Corners corners; fastPaths_ && strip && count == 8 && snapEight(v, fx, fy, corners)) {
    if (!smallPiece(v, fx, fy, corners, texture)) smallStrip(v, fx, fy, corners, texture);
    return;
  }
  for (int i = 0; i + 1 < count; i += 2) {
    usable[i] = snap(v[i], fx[i], fy[i], x[i], y[i]);
    usable[i + 1] = snap(v[i + 1], fx[i + 1], fy[i + 1], x[i + 1], y[i + 1]);
  }
  // Each pair's bounds, which a strip's quads share.
  std::int64_t lowX[kMost / 2], highX[kMost / 2], lowY[kMost / 2], highY[kMost / 2];
  for (int i = 0; i + 1 < count; i += 2) {
    lowX[i / 2] = std::min(x[i], x[i + 1]), highX[i / 2] = std::max(x[i], x[i + 1]);
    lowY[i / 2] = std::min(y[i], y[i + 1]), highY[i / 2] = std::max(y[i], y[i + 1]);
  }
  for (int b = 0; b + 4 <= count; b += strip ? 2 : 4) {
    // Nothing passes the alpha test where every vertex is clear.
    if (v[b].a == 0 && v[b + 1].a == 0 && v[b + 2].a == 0 && v[b + 3].a == 0) continue;
    if (!usable[b] || !usable[b + 1] || !usable[b + 2] || !usable[b + 3]) continue;
    // A strip's quad whose second pair lies on its first has no area: a line piece shorter than
    // a pixel has such a body between its caps.
    if (strip && x[b] == x[b + 2] && y[b] == y[b + 2] && x[b + 1] == x[b + 3] &&
        y[b + 1] == y[b + 3])
      continue;
    const int p = b / 2;
    Box box;
    if (boxWithin(std::min(lowX[p], lowX[p + 1]), std::max(highX[p], highX[p + 1]),
                  std::min(lowY[p], lowY[p + 1]), std::max(highY[p], highY[p + 1]), box) &&
        !hidden(box))
      quadIn(v + b, fx + b, fy + b, x + b, y + b, box, strip, texture);
  }
}

void SoftwareTarget::quadIn(const Vertex* v, const float* fx, const float* fy,
                            const std::int64_t* x, const std::int64_t* y, const Box& box,
                            bool strip, const Texture* texture) {
  const Split& split = kSplits[strip ? 1 : 0];
  // The outline's corners, each split's order spelt out so that no index is looked up.
  const std::int64_t ox[4] = {x[0], x[1], x[strip ? 3 : 2], x[strip ? 2 : 3]};
  const std::int64_t oy[4] = {y[0], y[1], y[strip ? 3 : 2], y[strip ? 2 : 3]};
  static_assert(kSplits[0].outline[2] == 2 && kSplits[0].outline[3] == 3 &&
                kSplits[1].outline[2] == 3 && kSplits[1].outline[3] == 2);
  if (fastPaths_ && smallQuad(v, fx, fy, ox, oy, box, split.first, split.second, texture)) return;
  // A convex quad covers the centres its two triangles cover, each once.
  if (Edges edges; convexEdges(ox, oy, box.x0, box.y0, edges) != 0) {
    fill<false>(v, fx, fy, split.first, split.second, box, edges, edges, texture);
    return;
  }
  // Otherwise each triangle's own centres, those of both once.
  std::int64_t tx[3], ty[3];
  Edges one, two;
  const auto triangleEdges = [&](const int(&t)[3], Edges& e) {
    for (int i = 0; i < 3; ++i) tx[i] = x[t[i]], ty[i] = y[t[i]];
    const std::int64_t twice = area(tx, ty);
    if (twice != 0) edgesOf(tx, ty, 3, twice < 0, box.x0, box.y0, e);
    return twice != 0;
  };
  const bool hasOne = triangleEdges(split.first, one), hasTwo = triangleEdges(split.second, two);
  if (hasOne && hasTwo)
    fill<true>(v, fx, fy, split.first, split.second, box, one, two, texture);
  else if (hasOne || hasTwo)
    fill<false>(v, fx, fy, split.first, split.second, box, hasOne ? one : two, one, texture);
}

bool SoftwareTarget::snap(const Vertex& v, float& fx, float& fy, std::int64_t& x,
                          std::int64_t& y) const {
  // The framebuffer's rows run upwards from its bottom, which is where y = height lies.
  fx = v.x;
  fy = static_cast<float>(height_) - v.y;
  if (!within(fx) || !within(fy)) return false;
  x = toSubpixels(fx);
  y = toSubpixels(fy);
  return true;
}

bool SoftwareTarget::boxOf(const std::int64_t* x, const std::int64_t* y, int count,
                           Box& box) const {
  std::int64_t minX = x[0], maxX = x[0], minY = y[0], maxY = y[0];
  for (int i = 1; i < count; ++i) {
    minX = std::min(minX, x[i]), maxX = std::max(maxX, x[i]);
    minY = std::min(minY, y[i]), maxY = std::max(maxY, y[i]);
  }
  return boxWithin(minX, maxX, minY, maxY, box);
}

// The planes, made at the first pixel inside, since many small polygons have none. Those of the
// first triangle serve a quad's second where it lies on them; where it does not, the two are
// drawn as triangles of their own and there is nothing more to shade.
bool SoftwareTarget::setUp(const Vertex* v, const float* fx, const float* fy, const int* first,
                           const int* second, const Texture* texture, Shading& out,
                           bool knownFlat) {
  const float X[3] = {fx[first[0]], fx[first[1]], fx[first[2]]};
  const float Y[3] = {fy[first[0]], fy[first[1]], fy[first[2]]};
  // The vertex of a quad's second triangle that the first lacks: its corners are 0 to 3.
  const int other = second ? 6 - first[0] - first[1] - first[2] : first[0];
  // Most polygons are of one colour: a stitch's line, a point.
  const Vertex& v0 = v[first[0]];
  const bool flat = knownFlat || (sameColor(v0, v[first[1]]) && sameColor(v0, v[first[2]]) &&
                                  sameColor(v0, v[other]));
  bool planes, on;
  if (flat) {
    const int made = flatPlanes(v0, v[first[1]], v[first[2]], X, Y, second ? &v[other] : nullptr,
                                fx[other], fy[other], out.planes);
    planes = made > 0;
    on = made > 1;
  } else {
    planes = planesOf(v0, v[first[1]], v[first[2]], X, Y, false, out.planes);
    on = planes && (!second || onPlanes(out.planes, v[other], fx[other], fy[other], false));
  }
  if (second) {
    if (!on) {
      triangle(v[first[0]], v[first[1]], v[first[2]], texture);
      triangle(v[second[0]], v[second[1]], v[second[2]], texture);
      return false;
    }
  } else if (!planes) {
    return false;
  }
  const Planes& p = out.planes;
  out.flatColor = flat || (p.r.ddx == 0 && p.r.ddy == 0 && p.g.ddx == 0 && p.g.ddy == 0 &&
                           p.b.ddx == 0 && p.b.ddy == 0);
  out.bgr[0] = unitToByte(p.b.at0);
  out.bgr[1] = unitToByte(p.g.at0);
  out.bgr[2] = unitToByte(p.r.at0);
  if (texture) {
    const float w = static_cast<float>(texture->width[0]);
    const float h = static_cast<float>(texture->height[0]);
    const float dsdx = p.s.ddx * w, dsdy = p.s.ddy * w;
    const float dtdx = p.t.ddx * h, dtdy = p.t.ddy * h;
    const float rho2 = std::max(dsdx * dsdx + dtdx * dtdx, dsdy * dsdy + dtdy * dtdy);
    // The level of detail as the GL's sampler reckons it: half the log2 of the squared
    // footprint, the logarithm taken piecewise linear between powers of two.
    out.levels = chooseLevels(*texture, 0.5f * fastLog2(rho2));
    out.level0 = &levelView(*texture, out.levels.first);
    out.level1 = &levelView(*texture, out.levels.second);
  }
  return true;
}

namespace {

// Boxes at least this many centres wide find a row's run by division instead of by stepping
// along it.
constexpr int kDivideFrom = 12;

// The first and last centres of the row inside a convex polygon whose edge functions are `at` at
// the box's first centre: each edge bounds the run on the side where its function steps up (its
// first centre at or above 0) or down (its last). Answers false when none is inside.
bool runOf(const std::int64_t (&at)[4], const Edges& e, int x0, int x1, int& first, int& last) {
  std::int64_t lo = 0, hi = x1 - x0;
  for (int i = 0; i < 4; ++i) {
    const std::int64_t a = at[i], step = e.stepX[i];
    if (step > 0) {
      if (a < 0) lo = std::max(lo, (-a + step - 1) / step);
    } else if (step < 0) {
      if (a < 0) return false;
      hi = std::min(hi, a / -step);
    } else if (a < 0) {
      return false;
    }
  }
  if (lo > hi) return false;
  first = x0 + static_cast<int>(lo);
  last = x0 + static_cast<int>(hi);
  return true;
}

}  // namespace

template <bool kBoth>
void SoftwareTarget::fill(const Vertex* v, const float* fx, const float* fy, const int* first,
                          const int* second, const Box& box, const Edges& one, const Edges& two,
                          const Texture* texture) {
  Shading shading;
  bool ready = false;
  Pixels found;
  const bool divide = !kBoth && box.x1 - box.x0 >= kDivideFrom;
  std::int64_t rowOne[4] = {one.start[0], one.start[1], one.start[2], one.start[3]};
  std::int64_t rowTwo[3] = {two.start[0], two.start[1], two.start[2]};
  for (int py = box.y0; py <= box.y1; ++py) {
    const std::int64_t at[4] = {rowOne[0], rowOne[1], rowOne[2], rowOne[3]};
    std::int64_t a0 = rowOne[0], a1 = rowOne[1], a2 = rowOne[2], a3 = rowOne[3];
    std::int64_t b0 = rowTwo[0], b1 = rowTwo[1], b2 = rowTwo[2];
    for (int i = 0; i < 4; ++i) rowOne[i] += one.stepY[i];
    if constexpr (kBoth)
      for (int i = 0; i < 3; ++i) rowTwo[i] += two.stepY[i];
    // The row's runs of centres inside; a convex polygon has one run a row.
    int px = box.x0;
    const auto inside = [&] {
      bool in = (a0 | a1 | a2 | a3) >= 0;
      if constexpr (kBoth) in = in || (b0 | b1 | b2) >= 0;
      return in;
    };
    const auto step = [&] {
      a0 += one.stepX[0], a1 += one.stepX[1], a2 += one.stepX[2], a3 += one.stepX[3];
      if constexpr (kBoth) b0 += two.stepX[0], b1 += two.stepX[1], b2 += two.stepX[2];
      ++px;
    };
    while (px <= box.x1) {
      int start = 0;
      if (divide) {
        int last = 0;
        if (!runOf(at, one, box.x0, box.x1, start, last)) break;
        px = last + 1;
      } else {
        while (px <= box.x1 && !inside()) step();
        start = px;
        while (px <= box.x1 && inside()) step();
        if (px == start) break;
      }
      // Pixels that later stitches hide are left as they are.
      const std::int32_t* hidden =
          hiddenBefore_ ? hiddenBefore_ + static_cast<std::size_t>(height_ - 1 - py) * width_
                        : nullptr;
      for (int x = start; x < px; ++x) {
        if (hidden && hidden[x] > stitch_) continue;
        // The planes are made at the first centre drawn, since many small polygons have none.
        if (!ready) {
          if (!setUp(v, fx, fy, first, second, texture, shading)) return;
          ready = true;
        }
        found.x[found.count] = x;
        found.y[found.count] = py;
        if (++found.count == Pixels::kMost) {
          shade(shading, texture != nullptr, found);
          found.count = 0;
        }
      }
      if constexpr (!kBoth) break;
    }
  }
  if (found.count > 0) shade(shading, texture != nullptr, found);
}

namespace {

using Shading = SoftwareTarget::Shading;
using Pixels = SoftwareTarget::Pixels;

[[gnu::always_inline]] inline F4 at(const Plane& p, F4 X, F4 Y) {
  return p.at0 + p.ddx * X + p.ddy * Y;
}

// Where byte c of a pixel (blue, green, red, alpha) lies in the pixel's bytes read as a word.
constexpr int byteShift(int c) {
  return std::endian::native == std::endian::little ? 8 * c : 24 - 8 * c;
}

// The bytes of four pixels, of two, and those of two widened to 16 bits, where the blending's
// products fit.
using U8x16 = std::uint8_t __attribute__((vector_size(16)));
using U8x8 = std::uint8_t __attribute__((vector_size(8)));
using U16x8 = std::uint16_t __attribute__((vector_size(16)));

// a x b / 255, rounded, for bytes a and b: (x + (x >> 8)) >> 8 for x = a b + 128, which for
// every x below 2^16 is the high half of x times 257.
[[gnu::always_inline]] inline U16x8 mul255(U16x8 a, U16x8 b) {
  const U16x8 x = a * b + 128;
#if defined(__SSE2__)
  return (U16x8)_mm_mulhi_epu16((__m128i)x, _mm_set1_epi16(257));
#else
  return (x + (x >> 8)) >> 8;
#endif
}

// The bytes of the first (`kHigh` false) or the last two pixels of four, widened.
template <bool kHigh>
[[gnu::always_inline]] inline U16x8 widen(U8x16 bytes) {
#if defined(__SSE2__)
  // Interleaved with zero bytes: one instruction.
  if constexpr (kHigh)
    return (U16x8)_mm_unpackhi_epi8((__m128i)bytes, _mm_setzero_si128());
  else
    return (U16x8)_mm_unpacklo_epi8((__m128i)bytes, _mm_setzero_si128());
#else
  U8x8 half;
  if constexpr (kHigh)
    half = __builtin_shufflevector(bytes, bytes, 8, 9, 10, 11, 12, 13, 14, 15);
  else
    half = __builtin_shufflevector(bytes, bytes, 0, 1, 2, 3, 4, 5, 6, 7);
  return __builtin_convertvector(half, U16x8);
#endif
}

// Blends two pixels' widened bytes: the source bytes at their source alphas over the
// destination's, the alpha byte as `alphaAccumulates` says, each at most 255.
[[gnu::always_inline]] inline U16x8 blendTwo(U16x8 d, U16x8 source, U16x8 sa,
                                             bool alphaAccumulates) {
  // Byte 3 of each pixel: its alpha.
  constexpr U16x8 kAlphaBytes = {0, 0, 0, 0xFFFF, 0, 0, 0, 0xFFFF};
  U16x8 v = mul255(source, sa) + mul255(d, 255 - sa);
  if (alphaAccumulates) v = (v & ~kAlphaBytes) | ((mul255(sa, 255 - d) + d) & kAlphaBytes);
#if defined(__SSE2__)
  // Narrowed with saturation (blendFour): each is at most 510.
  return v;
#else
  const U16x8 over = v > 255;
  return (over & 255) | (~over & v);
#endif
}

// Blends four pixels' bytes, two at a time, and narrows them back to bytes.
[[gnu::always_inline]] inline U4 blendFour(U4 destination, U4 source, U4 sourceAlpha,
                                           bool alphaAccumulates) {
  const U8x16 d = (U8x16)destination, s = (U8x16)source, a = (U8x16)sourceAlpha;
  const U16x8 low = blendTwo(widen<false>(d), widen<false>(s), widen<false>(a), alphaAccumulates);
  const U16x8 high = blendTwo(widen<true>(d), widen<true>(s), widen<true>(a), alphaAccumulates);
#if defined(__SSE2__)
  return (U4)_mm_packus_epi16((__m128i)low, (__m128i)high);
#else
  return (U4)__builtin_shufflevector(__builtin_convertvector(low, U8x8),
                                     __builtin_convertvector(high, U8x8), 0, 1, 2, 3, 4, 5, 6, 7, 8,
                                     9, 10, 11, 12, 13, 14, 15);
#endif
}

// The pixels found, four at a time (the lanes of the last group past the count repeat the last
// pixel and are dropped): the alpha modulated by the texture's coverage, the alpha test, then
// blending. A pixel the alpha test rejects blends at a source alpha of 0, which leaves it as it
// is.
// With `kMirrored`, a tagged pixel's texture row is `turn` less the row the planes give and its
// alpha is from `alpha2`: the second cap of a piece shorter than a pixel, whose rows run back
// from where the first cap's rows end.
// `first` is the level sampled first, the set-up's own or, with `kNodes`, a level of nodes that
// stands for both of its levels (blendedLevels).
template <bool kTextured, bool kLinear, bool kTwoLevels, bool kMirrored = false,
          bool kNodes = false>
void shadeGroups(const Shading& s, const LevelView* first, float turn, const Plane& alpha2,
                 float reference, bool alphaAccumulates, std::uint8_t* pixels, std::size_t stride,
                 Pixels& found) {
  // Copied: the pixels' stores might otherwise reach them, and every group would read them again.
  const Planes planes = s.planes;
  const Plane alphaTwo = alpha2;
  const LevelView level0 = kTextured ? *first : LevelView{};
  const LevelView level1 = kTwoLevels ? *s.level1 : LevelView{};
  const float weight = s.levels.weight;
  // A flat colour's bytes, the same at every pixel.
  std::uint32_t flat = 0;
  for (int c = 0; c < 3; ++c) flat |= std::uint32_t{s.bgr[c]} << byteShift(c);
  for (int k = 0; k < kLanes; ++k) {
    found.x[found.count + k] = found.x[found.count - 1];
    found.y[found.count + k] = found.y[found.count - 1];
    if constexpr (kMirrored) found.second[found.count + k] = found.second[found.count - 1];
  }
  for (int g = 0; g < found.count; g += kLanes) {
    const int n = std::min(kLanes, found.count - g);
    I4 px, py;
    std::memcpy(&px, found.x + g, sizeof px);
    std::memcpy(&py, found.y + g, sizeof py);
    const F4 X = __builtin_convertvector(px, F4) + 0.5f;
    const F4 Y = __builtin_convertvector(py, F4) + 0.5f;
    I4 second{};
    if constexpr (kMirrored) std::memcpy(&second, found.second + g, sizeof second);
    F4 alpha = at(planes.a, X, Y);
    if constexpr (kMirrored) alpha = select(second, at(alphaTwo, X, Y), alpha);
    if constexpr (kTextured) {
      const F4 ss = at(planes.s, X, Y);
      F4 tt = at(planes.t, X, Y);
      if constexpr (kMirrored) tt = select(second, turn - tt, tt);
      F4 coverage = level0.sample<kLinear, !kNodes>(ss, tt);
      if constexpr (kTwoLevels) coverage += (level1.sample<kLinear>(ss, tt) - coverage) * weight;
      alpha *= coverage;
    }
    const I4 passes = (alpha > reference) & (I4{0, 1, 2, 3} < n);
    if (signBits(passes) == 0) continue;
    const U4 a = (U4)(unitToBytes(alpha) & passes);
    // The source pixels: the colour, and the alpha as the blending of alpha takes it.
    U4 source = a << byteShift(3);
    if (s.flatColor) {
      source |= U4{} + flat;
    } else {
      for (int c = 0; c < 3; ++c) {
        const Plane& plane = c == 0 ? planes.b : c == 1 ? planes.g : planes.r;
        source |= (U4)unitToBytes(at(plane, X, Y)) << byteShift(c);
      }
    }
    // Every lane's pixel is read, those past the count being the last one again. The four are
    // gathered in registers: stored apart and read back as one, they would wait on the stores.
    const U4 at = (U4)(py * static_cast<std::int32_t>(stride / 4) + px);
    std::uint8_t* const p0 = pixels + 4 * static_cast<std::size_t>(at[0]);
    std::uint8_t* const p1 = pixels + 4 * static_cast<std::size_t>(at[1]);
    std::uint8_t* const p2 = pixels + 4 * static_cast<std::size_t>(at[2]);
    std::uint8_t* const p3 = pixels + 4 * static_cast<std::size_t>(at[3]);
    std::uint32_t w0, w1, w2, w3;
    std::memcpy(&w0, p0, 4);
    std::memcpy(&w1, p1, 4);
    std::memcpy(&w2, p2, 4);
    std::memcpy(&w3, p3, 4);
    // Each pixel's alpha in all four of its bytes.
    const U4 spread = a | a << 8 | a << 16 | a << 24;
    const U4 blended = blendFour(U4{w0, w1, w2, w3}, source, spread, alphaAccumulates);
    // A lane past the count fails the alpha test and keeps its pixel as read: written first, so
    // that the last pixel's own lane writes it last.
    w3 = blended[3], w2 = blended[2], w1 = blended[1], w0 = blended[0];
    std::memcpy(p3, &w3, 4);
    std::memcpy(p2, &w2, 4);
    std::memcpy(p1, &w1, 4);
    std::memcpy(p0, &w0, 4);
  }
}

}  // namespace

// The pixels found, shaded as the polygon's set-up says.
void SoftwareTarget::shade(const Shading& s, bool textured, Pixels& found) const {
  const bool two = s.levels.weight > 0;
  const auto groups =
      !textured         ? shadeGroups<false, false, false>
      : s.levels.linear ? (two ? shadeGroups<true, true, true> : shadeGroups<true, true, false>)
                        : (two ? shadeGroups<true, false, true> : shadeGroups<true, false, false>);
  groups(s, s.level0, 0, s.planes.a, alphaReference_, alphaAccumulates_, pixels_,
         static_cast<std::size_t>(width_) * 4, found);
}

void SoftwareTarget::shadeMirrored(const Shading& s, float turn, const Plane& alpha2,
                                   const Texture* texture, Pixels& found) const {
  const bool textured = texture != nullptr, two = s.levels.weight > 0;
  // Two levels blended are sampled as one level of nodes where the texture has such a level.
  if (textured && two && s.levels.linear)
    if (const LevelView* nodes = blendedLevels(*texture, s.levels)) {
      shadeGroups<true, true, false, true, true>(s, nodes, turn, alpha2, alphaReference_,
                                                 alphaAccumulates_, pixels_,
                                                 static_cast<std::size_t>(width_) * 4, found);
      return;
    }
  const auto groups =
      !textured ? shadeGroups<false, false, false, true>
      : s.levels.linear
          ? (two ? shadeGroups<true, true, true, true> : shadeGroups<true, true, false, true>)
          : (two ? shadeGroups<true, false, true, true> : shadeGroups<true, false, false, true>);
  groups(s, s.level0, turn, alpha2, alphaReference_, alphaAccumulates_, pixels_,
         static_cast<std::size_t>(width_) * 4, found);
}

}  // namespace glAA
