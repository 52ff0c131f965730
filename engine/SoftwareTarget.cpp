#include "engine/SoftwareTarget.h"

#include <GL/glu.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/GlAAState.h"

namespace glAA {

// A texture of 8-bit alpha values with its mipmap levels, all of power-of-two sides.
struct SoftwareTarget::Texture {
  static constexpr int kLevels = 16;
  GLuint name = 0;
  GLint minFilter = GL_NEAREST_MIPMAP_LINEAR;
  GLint magFilter = GL_LINEAR;
  GLint maxLevel = 1000;
  bool repeatS = true, repeatT = true;
  int levels = 0;  // defined levels, from 0
  std::array<int, kLevels> width{}, height{};
  std::array<std::vector<std::uint8_t>, kLevels> texels;
  // Each level's blocks of two by two texels as values from 0 to 1 (the colour byte u as u / 255,
  // as the GL takes it), made when a drawing first samples the level: block (p, q) holds the
  // texels of columns p - 1 and p and rows q - 1 and q, each wrapped or clamped as the texture
  // says, so that the four texels a position blends are read at once.
  mutable std::array<std::vector<float>, kLevels> blocks;

  // The blocks of a level, made where they are not yet.
  const float* blocksOf(int level) const;
  // Forgets the blocks, after a change to the texels or the wrap.
  void changed() {
    for (std::vector<float>& b : blocks) b.clear();
  }
};

namespace {

using Texture = SoftwareTarget::Texture;

// Subpixel precision of positions: 1/256 pixel.
constexpr int kSubpixelBits = 8;
constexpr float kSubpixel = 1 << kSubpixelBits;
// Positions further out than this are not drawn; no preview comes near it.
constexpr float kFarthest = 1 << 20;

// Rounds by adding and taking away again: a float of this size has no bits below the unit.
constexpr float kRounder = 0x1.8p23f;

// 0 to 1 as a byte, rounded to nearest (ties to even) by the float addition itself.
std::uint8_t unitToByte(float v) {
  if (!(v > 0)) return 0;
  if (v >= 1) return 255;
  return static_cast<std::uint8_t>(static_cast<int>((v * 255 + kRounder) - kRounder));
}

// Byte u as u / 255.
const std::array<float, 256>& unitFloats() {
  static const std::array<float, 256> table = [] {
    std::array<float, 256> t{};
    for (int u = 0; u < 256; ++u) t[u] = static_cast<float>(u) / 255.0f;
    return t;
  }();
  return table;
}

// Four lanes of floats or integers as the compiler's vector extension: GCC and Clang run the
// arithmetic on them as SIMD instructions where the target has them, lane by lane where not.
// Each lane's operations are those of one scalar value, rounded alike.
using F4 = float __attribute__((vector_size(16)));
using I4 = std::int32_t __attribute__((vector_size(16)));
using U4 = std::uint32_t __attribute__((vector_size(16)));
constexpr int kLanes = 4;

[[gnu::always_inline]] inline F4 splat(float v) {
  return F4{} + v;
}

[[gnu::always_inline]] inline I4 splat(std::int32_t v) {
  return I4{} + v;
}

// Lanes of `a` where `mask` is set (all ones), of `b` elsewhere.
[[gnu::always_inline]] inline F4 select(I4 mask, F4 a, F4 b) {
  return (F4)((mask & (I4)a) | (~mask & (I4)b));
}

[[gnu::always_inline]] inline I4 select(I4 mask, I4 a, I4 b) {
  return (mask & a) | (~mask & b);
}

// floor(x) as integers, for |x| well inside the int range.
[[gnu::always_inline]] inline I4 floorToInts(F4 x) {
  const I4 i = __builtin_convertvector(x, I4);
  return i + (__builtin_convertvector(i, F4) > x);  // a true comparison is -1
}

// unitToByte lane by lane: 0 at or below 0 (or not a number), 255 at or above 1.
[[gnu::always_inline]] inline I4 unitToBytes(F4 v) {
  const F4 unit = select(v > splat(0.0f), select(v < splat(1.0f), v, splat(1.0f)), splat(0.0f));
  return __builtin_convertvector((unit * 255 + kRounder) - kRounder, I4);
}

// One level of a texture as a triangle samples it: its blocks (Texture::blocksOf), rows of
// width + 1 of them.
struct LevelView {
  const float* blocks = nullptr;
  int width = 1, height = 1, shift = 0;
  bool repeatS = true, repeatT = true;

  // The block whose first texel is texel i of a row (or column) of `size` texels, wrapped or
  // clamped, and whose second is texel i + 1, wrapped or clamped alike.
  [[gnu::always_inline]] static I4 block(I4 i, bool repeat, int size) {
    if (repeat) return (i & (size - 1)) + 1;
    const I4 low = select(i < splat(-1), splat(-1), i);
    return select(low > splat(size - 1), splat(size - 1), low) + 1;
  }
  // The four lanes' blocks: their first texels, the texels after them, those below the first and
  // those below the second.
  [[gnu::always_inline]] void blocksAt(I4 index, F4& t00, F4& t10, F4& t01, F4& t11) const {
    F4 b[kLanes];
    for (int k = 0; k < kLanes; ++k) std::memcpy(&b[k], blocks + 4 * index[k], sizeof b[k]);
    t00 = F4{b[0][0], b[1][0], b[2][0], b[3][0]};
    t10 = F4{b[0][1], b[1][1], b[2][1], b[3][1]};
    t01 = F4{b[0][2], b[1][2], b[2][2], b[3][2]};
    t11 = F4{b[0][3], b[1][3], b[2][3], b[3][3]};
  }

  // The texture's values at the lanes' positions, the nearest texel or the four around each
  // blended, as the GL samples one level. A position too far out to place is taken as 0.
  template <bool kLinear>
  [[gnu::always_inline]] F4 sample(F4 s, F4 t) const {
    F4 x = s * static_cast<float>(width), y = t * static_cast<float>(height);
    if constexpr (kLinear) x -= 0.5f, y -= 0.5f;
    const I4 magnitude = splat(0x7FFFFFFF);
    x = select((F4)((I4)x & magnitude) < splat(1e7f), x, splat(0.0f));
    y = select((F4)((I4)y & magnitude) < splat(1e7f), y, splat(0.0f));
    const I4 i = floorToInts(x), j = floorToInts(y);
    const I4 row = block(j, repeatT, height);
    const I4 index = (row << shift) + row + block(i, repeatS, width);
    if constexpr (!kLinear) {
      const I4 at = index * 4;
      return F4{blocks[at[0]], blocks[at[1]], blocks[at[2]], blocks[at[3]]};
    } else {
      const F4 fx = x - __builtin_convertvector(i, F4), fy = y - __builtin_convertvector(j, F4);
      F4 t00, t10, t01, t11;
      blocksAt(index, t00, t10, t01, t11);
      const F4 top = t00 + (t10 - t00) * fx;
      const F4 bottom = t01 + (t11 - t01) * fx;
      return top + (bottom - top) * fy;
    }
  }
};

LevelView levelView(const Texture& t, int level) {
  return {t.blocksOf(level), t.width[level],
          t.height[level],   std::countr_zero(static_cast<unsigned>(t.width[level])),
          t.repeatS,         t.repeatT};
}

// The levels a triangle samples and how: one level, or two blended by `weight`.
struct LevelChoice {
  int first = 0, second = 0;
  float weight = 0;
  bool linear = true;
};

LevelChoice chooseLevels(const Texture& t, float lod) {
  const int last = std::max(0, std::min(t.maxLevel, t.levels - 1));
  if (!(lod > 0)) return {0, 0, 0, t.magFilter == GL_LINEAR};
  switch (t.minFilter) {
    case GL_NEAREST:
      return {0, 0, 0, false};
    case GL_LINEAR:
      return {0, 0, 0, true};
    case GL_NEAREST_MIPMAP_NEAREST:
    case GL_LINEAR_MIPMAP_NEAREST: {
      const int level = lod <= 0.5f ? 0 : static_cast<int>(std::ceil(lod + 0.5f)) - 1;
      const int l = std::min(level, last);
      return {l, l, 0, t.minFilter == GL_LINEAR_MIPMAP_NEAREST};
    }
    default: {
      const bool linear = t.minFilter == GL_LINEAR_MIPMAP_LINEAR;
      const float below = std::floor(lod);
      const int l = static_cast<int>(std::min(below, 64.0f));
      if (l >= last) return {last, last, 0, linear};
      return {l, l + 1, lod - below, linear};
    }
  }
}

// A position in whole subpixels, rounded to nearest (ties to even) by the addition itself.
std::int64_t toSubpixels(float v) {
  constexpr double kRounder = 0x1.8p52;
  return static_cast<std::int64_t>((static_cast<double>(v) * kSubpixel + kRounder) - kRounder);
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

const float* SoftwareTarget::Texture::blocksOf(int level) const {
  std::vector<float>& out = blocks[level];
  if (!out.empty()) return out.data();
  const std::array<float, 256>& unit = unitFloats();
  const int w = width[level], h = height[level];
  const std::uint8_t* from = texels[level].data();
  const auto wrap = [](int i, bool repeat, int size) {
    return repeat ? i & (size - 1) : std::clamp(i, 0, size - 1);
  };
  out.resize(4 * static_cast<std::size_t>(w + 1) * static_cast<std::size_t>(h + 1));
  float* block = out.data();
  for (int q = 0; q <= h; ++q) {
    const int j0 = wrap(q - 1, repeatT, h), j1 = wrap(q, repeatT, h);
    for (int p = 0; p <= w; ++p, block += 4) {
      const int i0 = wrap(p - 1, repeatS, w), i1 = wrap(p, repeatS, w);
      block[0] = unit[from[j0 * w + i0]];
      block[1] = unit[from[j0 * w + i1]];
      block[2] = unit[from[j1 * w + i0]];
      block[3] = unit[from[j1 * w + i1]];
    }
  }
  return out.data();
}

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

constexpr int kHalfPixel = 1 << (kSubpixelBits - 1);

// A polygon's edge functions over the pixel centres of a bounding box: their values at the
// box's first centre, and their steps one pixel right and one row up. Edge i runs from corner i
// to corner i + 1, counter-clockwise, so a centre is inside when no function is negative; a
// centre exactly on an edge belongs to the polygon on one side of it only. A triangle's fourth
// function is 0 everywhere.
}  // namespace

struct SoftwareTarget::Edges {
  std::int64_t start[4], stepX[4], stepY[4];
};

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

// 1 where the four corners in order make a strictly convex quadrilateral counter-clockwise, -1
// clockwise, 0 where they make none.
int convexTurn(const std::int64_t* x, const std::int64_t* y) {
  int positive = 0, negative = 0;
  for (int i = 0; i < 4; ++i) {
    const int j = (i + 1) & 3, k = (i + 2) & 3;
    const std::int64_t turn = (x[j] - x[i]) * (y[k] - y[j]) - (y[j] - y[i]) * (x[k] - x[j]);
    positive += turn > 0;
    negative += turn < 0;
  }
  return positive == 4 ? 1 : negative == 4 ? -1 : 0;
}

struct Plane {
  float at0 = 0, ddx = 0, ddy = 0;
  [[gnu::always_inline]] float at(float X, float Y) const { return at0 + ddx * X + ddy * Y; }
};

// The attributes of a triangle as planes over the framebuffer, from its positions as given
// (not snapped), as the GL sets them up: value = at0 + ddx X + ddy Y.
struct Planes {
  Plane r, g, b, a, s, t;
};

bool planesOf(const SoftwareTarget::Vertex& v0, const SoftwareTarget::Vertex& v1,
              const SoftwareTarget::Vertex& v2, const float (&X)[3], const float (&Y)[3],
              Planes& out) {
  const float e1x = X[1] - X[0], e1y = Y[1] - Y[0], e2x = X[2] - X[0], e2y = Y[2] - Y[0];
  const float det = e1x * e2y - e2x * e1y;
  if (!(std::fabs(det) > 0)) return false;
  const float inverse = 1 / det;
  const auto plane = [&](float a0, float a1, float a2) {
    const float d1 = a1 - a0, d2 = a2 - a0;
    const float ddx = (d1 * e2y - d2 * e1y) * inverse, ddy = (d2 * e1x - d1 * e2x) * inverse;
    return Plane{a0 - ddx * X[0] - ddy * Y[0], ddx, ddy};
  };
  out.r = plane(v0.r, v1.r, v2.r);
  out.g = plane(v0.g, v1.g, v2.g);
  out.b = plane(v0.b, v1.b, v2.b);
  out.a = plane(v0.a, v1.a, v2.a);
  // Texture coordinates are in texels of a 128-texel texture, as the texture matrix scales them.
  constexpr float kScale = 1.0f / kTextureSize;
  out.s = plane(v0.s * kScale, v1.s * kScale, v2.s * kScale);
  out.t = plane(v0.t * kScale, v1.t * kScale, v2.t * kScale);
  return true;
}

// Whether the planes give the vertex's own values at its position: then a quad's second
// triangle is drawn with its first one's planes.
bool onPlanes(const Planes& p, const SoftwareTarget::Vertex& v, float X, float Y) {
  const auto near = [](float predicted, float actual) {
    return std::fabs(predicted - actual) <= 1e-4f * (1 + std::fabs(actual));
  };
  constexpr float kScale = 1.0f / kTextureSize;
  return near(p.r.at(X, Y), v.r) && near(p.g.at(X, Y), v.g) && near(p.b.at(X, Y), v.b) &&
         near(p.a.at(X, Y), v.a) && near(p.s.at(X, Y), v.s * kScale) &&
         near(p.t.at(X, Y), v.t * kScale);
}

}  // namespace

// The pixel centres a polygon's snapped corners bound, clipped to the picture.
struct SoftwareTarget::Box {
  int x0, y0, x1, y1;
};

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

// What is made once for a polygon and used at every pixel inside it.
struct SoftwareTarget::Shading {
  Planes planes;
  LevelChoice levels;
  LevelView level0, level1;
  // A colour channel whose plane is flat is the same byte at every pixel: the plane's value
  // plus nothing, at0 + 0 X + 0 Y.
  bool flatColor;
  std::uint8_t bgr[3];
};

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
  std::int64_t x[kMost], y[kMost];
  bool usable[kMost];
  count = std::min(count, kMost);
  for (int i = 0; i < count; ++i) usable[i] = snap(v[i], fx[i], fy[i], x[i], y[i]);
  for (int b = 0; b + 4 <= count; b += strip ? 2 : 4) {
    // Nothing passes the alpha test where every vertex is clear.
    if (v[b].a == 0 && v[b + 1].a == 0 && v[b + 2].a == 0 && v[b + 3].a == 0) continue;
    if (!usable[b] || !usable[b + 1] || !usable[b + 2] || !usable[b + 3]) continue;
    Box box;
    if (boxOf(x + b, y + b, 4, box))
      quadIn(v + b, fx + b, fy + b, x + b, y + b, box, strip, texture);
  }
}

void SoftwareTarget::quadIn(const Vertex* v, const float* fx, const float* fy,
                            const std::int64_t* x, const std::int64_t* y, const Box& box,
                            bool strip, const Texture* texture) {
  const Split& split = kSplits[strip ? 1 : 0];
  std::int64_t ox[4], oy[4];
  for (int i = 0; i < 4; ++i) ox[i] = x[split.outline[i]], oy[i] = y[split.outline[i]];
  // A convex quad covers the centres its two triangles cover, each once.
  if (const int turn = convexTurn(ox, oy)) {
    Edges edges;
    edgesOf(ox, oy, 4, turn < 0, box.x0, box.y0, edges);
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
  // The pixels whose centres lie inside the bounds.
  const auto firstCentre = [](std::int64_t lo) { return (lo - kHalfPixel + 255) >> kSubpixelBits; };
  const auto lastCentre = [](std::int64_t hi) { return (hi - kHalfPixel) >> kSubpixelBits; };
  box.x0 = static_cast<int>(std::max<std::int64_t>(0, firstCentre(minX)));
  box.x1 = static_cast<int>(std::min<std::int64_t>(width_ - 1, lastCentre(maxX)));
  box.y0 = static_cast<int>(std::max<std::int64_t>(0, firstCentre(minY)));
  box.y1 = static_cast<int>(std::min<std::int64_t>(height_ - 1, lastCentre(maxY)));
  return box.x0 <= box.x1 && box.y0 <= box.y1;
}

// The planes, made at the first pixel inside, since many small polygons have none. Those of the
// first triangle serve a quad's second where it lies on them; where it does not, the two are
// drawn as triangles of their own and there is nothing more to shade.
bool SoftwareTarget::setUp(const Vertex* v, const float* fx, const float* fy, const int* first,
                           const int* second, const Texture* texture, Shading& out) {
  const float X[3] = {fx[first[0]], fx[first[1]], fx[first[2]]};
  const float Y[3] = {fy[first[0]], fy[first[1]], fy[first[2]]};
  const bool planes = planesOf(v[first[0]], v[first[1]], v[first[2]], X, Y, out.planes);
  if (second) {
    // The vertex of the second triangle that the first lacks.
    int other = second[0];
    for (int i = 0; i < 3; ++i)
      if (second[i] != first[0] && second[i] != first[1] && second[i] != first[2])
        other = second[i];
    if (!planes || !onPlanes(out.planes, v[other], fx[other], fy[other])) {
      triangle(v[first[0]], v[first[1]], v[first[2]], texture);
      triangle(v[second[0]], v[second[1]], v[second[2]], texture);
      return false;
    }
  } else if (!planes) {
    return false;
  }
  const Planes& p = out.planes;
  out.flatColor =
      p.r.ddx == 0 && p.r.ddy == 0 && p.g.ddx == 0 && p.g.ddy == 0 && p.b.ddx == 0 && p.b.ddy == 0;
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
    out.level0 = levelView(*texture, out.levels.first);
    out.level1 = levelView(*texture, out.levels.second);
  }
  return true;
}

// The centres inside a polygon waiting to be shaded, in the order found, with room to repeat the
// last one up to a whole group.
struct SoftwareTarget::Pixels {
  static constexpr int kMost = 64;
  std::int32_t x[kMost + kLanes], y[kMost + kLanes];
  int count = 0;
};

template <bool kBoth>
void SoftwareTarget::fill(const Vertex* v, const float* fx, const float* fy, const int* first,
                          const int* second, const Box& box, const Edges& one, const Edges& two,
                          const Texture* texture) {
  Shading shading;
  bool ready = false;
  Pixels found;
  std::int64_t rowOne[4] = {one.start[0], one.start[1], one.start[2], one.start[3]};
  std::int64_t rowTwo[3] = {two.start[0], two.start[1], two.start[2]};
  for (int py = box.y0; py <= box.y1; ++py) {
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
      while (px <= box.x1 && !inside()) step();
      const int start = px;
      while (px <= box.x1 && inside()) step();
      if (px == start) break;
      // The planes are made at the first centre inside, since many small polygons have none.
      if (!ready) {
        if (!setUp(v, fx, fy, first, second, texture, shading)) return;
        ready = true;
      }
      for (int x = start; x < px; ++x) {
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

// The bytes of two pixels, and the same widened to 16 bits, where the blending's products fit.
using U8x8 = std::uint8_t __attribute__((vector_size(8)));
using U16x8 = std::uint16_t __attribute__((vector_size(16)));

// a x b / 255, rounded, for bytes a and b.
[[gnu::always_inline]] inline U16x8 mul255(U16x8 a, U16x8 b) {
  const U16x8 x = a * b + 128;
  return (x + (x >> 8)) >> 8;
}

// Blends two pixels' bytes: the source bytes at their source alphas over the destination's, the
// alpha byte as `alphaAccumulates` says, each at most 255.
[[gnu::always_inline]] inline U8x8 blendTwo(U8x8 destination, U8x8 source, U8x8 sourceAlpha,
                                            bool alphaAccumulates) {
  // Byte 3 of each pixel: its alpha.
  constexpr U16x8 kAlphaBytes = {0, 0, 0, 0xFFFF, 0, 0, 0, 0xFFFF};
  const U16x8 d = __builtin_convertvector(destination, U16x8);
  const U16x8 sa = __builtin_convertvector(sourceAlpha, U16x8);
  U16x8 v = mul255(__builtin_convertvector(source, U16x8), sa) + mul255(d, 255 - sa);
  if (alphaAccumulates) v = (v & ~kAlphaBytes) | ((mul255(sa, 255 - d) + d) & kAlphaBytes);
  const U16x8 over = v > 255;
  return __builtin_convertvector((over & 255) | (~over & v), U8x8);
}

// The pixels found, four at a time (the lanes of the last group past the count repeat the last
// pixel and are dropped): the alpha modulated by the texture's coverage, the alpha test, then
// blending. A pixel the alpha test rejects blends at a source alpha of 0, which leaves it as it
// is.
template <bool kTextured, bool kLinear, bool kTwoLevels>
void shadeGroups(const Shading& s, float reference, bool alphaAccumulates, std::uint8_t* pixels,
                 std::size_t stride, Pixels& found) {
  const Planes& planes = s.planes;
  for (int k = 0; k < kLanes; ++k) {
    found.x[found.count + k] = found.x[found.count - 1];
    found.y[found.count + k] = found.y[found.count - 1];
  }
  for (int g = 0; g < found.count; g += kLanes) {
    const int n = std::min(kLanes, found.count - g);
    I4 px, py;
    std::memcpy(&px, found.x + g, sizeof px);
    std::memcpy(&py, found.y + g, sizeof py);
    const F4 X = __builtin_convertvector(px, F4) + 0.5f;
    const F4 Y = __builtin_convertvector(py, F4) + 0.5f;
    F4 alpha = at(planes.a, X, Y);
    if constexpr (kTextured) {
      const F4 ss = at(planes.s, X, Y), tt = at(planes.t, X, Y);
      F4 coverage = s.level0.sample<kLinear>(ss, tt);
      if constexpr (kTwoLevels)
        coverage += (s.level1.sample<kLinear>(ss, tt) - coverage) * s.levels.weight;
      alpha *= coverage;
    }
    const I4 passes = (alpha > reference) & (I4{0, 1, 2, 3} < n);
    if (!(passes[0] | passes[1] | passes[2] | passes[3])) continue;
    const U4 a = (U4)(unitToBytes(alpha) & passes);
    // The source pixels: the colour, and the alpha as the blending of alpha takes it.
    U4 source = a << byteShift(3);
    for (int c = 0; c < 3; ++c) {
      const Plane& plane = c == 0 ? planes.b : c == 1 ? planes.g : planes.r;
      source |= (s.flatColor ? U4{} + s.bgr[c] : (U4)unitToBytes(at(plane, X, Y))) << byteShift(c);
    }
    std::uint8_t* p[kLanes];
    std::uint8_t bytes[16] = {};
    for (int k = 0; k < n; ++k) {
      p[k] =
          pixels + static_cast<std::size_t>(py[k]) * stride + 4 * static_cast<std::size_t>(px[k]);
      std::memcpy(bytes + 4 * k, p[k], 4);
    }
    // Each pixel's alpha in all four of its bytes.
    const U4 spread = a | a << 8 | a << 16 | a << 24;
    for (int half = 0; half < 16; half += 8) {
      U8x8 destination, from, fromAlpha;
      std::memcpy(&destination, bytes + half, 8);
      std::memcpy(&from, reinterpret_cast<const std::uint8_t*>(&source) + half, 8);
      std::memcpy(&fromAlpha, reinterpret_cast<const std::uint8_t*>(&spread) + half, 8);
      const U8x8 blended = blendTwo(destination, from, fromAlpha, alphaAccumulates);
      std::memcpy(bytes + half, &blended, 8);
    }
    for (int k = 0; k < n; ++k) std::memcpy(p[k], bytes + 4 * k, 4);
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
  groups(s, alphaReference_, alphaAccumulates_, pixels_, static_cast<std::size_t>(width_) * 4,
         found);
}

// The software table's context: the target, its textures, client arrays and immediate batch.
namespace {

struct ClientArray {
  bool enabled = false;
  const std::uint8_t* pointer = nullptr;
  GLsizei stride = 0;
};

struct SoftwareContext {
  SoftwareTarget* target = nullptr;
  std::array<Texture, kTextureSlots> textures;
  GLuint bound = 0;
  GLuint nextName = 1;
  bool texturing = true;
  ClientArray color, texCoord, vertex;
  // Immediate mode
  GLenum mode = 0;
  std::vector<SoftwareTarget::Vertex> batch;
  SoftwareTarget::Vertex current{0, 0, 0, 0, 1, 1, 1, 1};
};

// Never destroyed: the render thread may still draw while the process ends.
SoftwareContext& context() {
  static SoftwareContext& c = *new SoftwareContext;
  return c;
}

void* contextToken() {
  return &context();
}

Texture* textureNamed(GLuint name) {
  if (name == 0) return nullptr;
  for (Texture& t : context().textures)
    if (t.name == name) return &t;
  return nullptr;
}

// The bound texture, made on first binding like a GL texture object; null without room.
Texture* boundTexture(bool make) {
  SoftwareContext& c = context();
  if (Texture* t = textureNamed(c.bound)) return t;
  if (!make || c.bound == 0) return nullptr;
  for (Texture& t : c.textures)
    if (t.name == 0) {
      t = Texture{};
      t.name = c.bound;
      return &t;
    }
  return nullptr;
}

const Texture* drawingTexture() {
  const SoftwareContext& c = context();
  if (!c.texturing) return nullptr;
  const Texture* t = textureNamed(c.bound);
  return t && t->levels > 0 ? t : nullptr;
}

// A quad of four vertices as the two triangles the GL splits it into, that of GL_QUADS or that
// of GL_QUAD_STRIP.
void drawQuad(const SoftwareTarget::Vertex (&v)[4], bool strip) {
  if (SoftwareTarget* target = context().target) target->quads(v, 4, strip, drawingTexture());
}

// Reads vertices from the client arrays as they are at the draw call.
class ArrayReader {
 public:
  ArrayReader() {
    const SoftwareContext& c = context();
    current_ = c.current;
    vertex_ = c.vertex;
    texCoord_ = c.texCoord;
    color_ = c.color;
    if (!texCoord_.enabled) texCoord_.pointer = nullptr;
    if (!color_.enabled) color_.pointer = nullptr;
  }

  SoftwareTarget::Vertex operator()(int index) const {
    SoftwareTarget::Vertex out = current_;
    const float* p = floats(vertex_, index);
    out.x = p[0];
    out.y = p[1];
    if (texCoord_.pointer) {
      const float* q = floats(texCoord_, index);
      out.s = q[0];
      out.t = q[1];
    }
    if (color_.pointer) {
      const float* q = floats(color_, index);
      out.r = q[0], out.g = q[1], out.b = q[2], out.a = q[3];
    }
    return out;
  }

 private:
  static const float* floats(const ClientArray& a, int i) {
    return reinterpret_cast<const float*>(a.pointer + static_cast<std::size_t>(i) * a.stride);
  }
  SoftwareTarget::Vertex current_;
  ClientArray vertex_, texCoord_, color_;
};

bool arraysReady() {
  const SoftwareContext& c = context();
  return c.target && c.vertex.enabled && c.vertex.pointer;
}

// A quad strip's quad of vertices b to b + 3, split like the GL's.
constexpr int kStripQuad[2][3] = {{0, 1, 3}, {2, 0, 3}};

void drawArrays(GLenum mode, GLint first, GLsizei count) {
  if (mode != GL_QUADS || !arraysReady() || first < 0) return;
  const ArrayReader arrayVertex;
  for (GLsizei i = 0; i + 4 <= count; i += 4) {
    SoftwareTarget::Vertex quad[4];
    for (int k = 0; k < 4; ++k) quad[k] = arrayVertex(first + i + k);
    drawQuad(quad, false);
  }
}

// Whether six indices from `index` are the two triangles of a quad strip's quad, as the
// primitives' batches give them: b, b + 1, b + 3 and b + 2, b, b + 3.
bool stripQuadAt(const std::uint16_t* index) {
  const int b = index[0];
  for (int i = 0; i < 6; ++i)
    if (index[i] != b + kStripQuad[i / 3][i % 3]) return false;
  return true;
}

// The primitives' records straight from where they are made: quads, or a quad strip.
void records(GLenum mode, const Vertex* records, int count) {
  SoftwareTarget* target = context().target;
  if (!target || count > 8) return;
  const Texture* texture = drawingTexture();
  const std::array<float, 256>& unit = unitFloats();
  SoftwareTarget::Vertex v[8];
  for (int i = 0; i < count; ++i) {
    const Vertex& r = records[i];
    v[i] = {r.x, r.y, r.s, r.t, unit[r.r], unit[r.g], unit[r.b], unit[r.a]};
  }
  if (mode == GL_QUADS || mode == GL_QUAD_STRIP)
    target->quads(v, count, mode == GL_QUAD_STRIP, texture);
}

void drawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
  if (mode != GL_TRIANGLES || type != GL_UNSIGNED_SHORT || !arraysReady() || !indices) return;
  SoftwareTarget* target = context().target;
  const Texture* texture = drawingTexture();
  const auto* index = static_cast<const std::uint16_t*>(indices);
  const ArrayReader arrayVertex;
  for (GLsizei i = 0; i + 3 <= count;) {
    if (i + 6 <= count && stripQuadAt(index + i)) {
      SoftwareTarget::Vertex quad[4];
      for (int k = 0; k < 4; ++k) quad[k] = arrayVertex(index[i] + k);
      target->quads(quad, 4, true, texture);
      i += 6;
      continue;
    }
    target->triangle(arrayVertex(index[i]), arrayVertex(index[i + 1]), arrayVertex(index[i + 2]),
                     texture);
    i += 3;
  }
}

void begin(GLenum mode) {
  SoftwareContext& c = context();
  c.mode = mode;
  c.batch.clear();
}

void end() {
  SoftwareContext& c = context();
  const auto& v = c.batch;
  const std::size_t step = c.mode == GL_QUADS ? 4 : c.mode == GL_QUAD_STRIP ? 2 : 0;
  for (std::size_t i = 0; step != 0 && i + 4 <= v.size(); i += step) {
    const SoftwareTarget::Vertex quad[4] = {v[i], v[i + 1], v[i + 2], v[i + 3]};
    drawQuad(quad, c.mode == GL_QUAD_STRIP);
  }
  c.batch.clear();
  c.mode = 0;
}

void color4ub(GLubyte r, GLubyte g, GLubyte b, GLubyte a) {
  SoftwareTarget::Vertex& v = context().current;
  v.r = r / 255.0f, v.g = g / 255.0f, v.b = b / 255.0f, v.a = a / 255.0f;
}

void texCoord2f(GLfloat s, GLfloat t) {
  context().current.s = s;
  context().current.t = t;
}

void vertex2f(GLfloat x, GLfloat y) {
  SoftwareContext& c = context();
  if (c.mode == 0) return;
  SoftwareTarget::Vertex v = c.current;
  v.x = x;
  v.y = y;
  c.batch.push_back(v);
}

const GLubyte* getString(GLenum) {
  static const GLubyte none[] = "";
  return none;
}

void enable(GLenum cap) {
  if (cap == GL_TEXTURE_2D) context().texturing = true;
}

void disable(GLenum cap) {
  if (cap == GL_TEXTURE_2D) context().texturing = false;
}

ClientArray* clientArray(GLenum array) {
  SoftwareContext& c = context();
  switch (array) {
    case GL_COLOR_ARRAY:
      return &c.color;
    case GL_TEXTURE_COORD_ARRAY:
      return &c.texCoord;
    case GL_VERTEX_ARRAY:
      return &c.vertex;
    default:
      return nullptr;
  }
}

void enableClientState(GLenum array) {
  if (ClientArray* a = clientArray(array)) a->enabled = true;
}

void disableClientState(GLenum array) {
  if (ClientArray* a = clientArray(array)) a->enabled = false;
}

// Only float arrays of the sizes the primitives use are taken; others leave the array empty.
void point(ClientArray& a, GLint size, GLint wanted, GLenum type, GLsizei stride,
           const void* pointer) {
  const bool usable = size == wanted && type == GL_FLOAT && stride >= 0;
  a.pointer = usable ? static_cast<const std::uint8_t*>(pointer) : nullptr;
  a.stride = stride == 0 ? static_cast<GLsizei>(wanted * sizeof(float)) : stride;
}

void colorPointer(GLint size, GLenum type, GLsizei stride, const void* pointer) {
  point(context().color, size, 4, type, stride, pointer);
}

void texCoordPointer(GLint size, GLenum type, GLsizei stride, const void* pointer) {
  point(context().texCoord, size, 2, type, stride, pointer);
}

void vertexPointer(GLint size, GLenum type, GLsizei stride, const void* pointer) {
  point(context().vertex, size, 2, type, stride, pointer);
}

void flush() {}

GLenum getError() {
  return GL_NO_ERROR;
}

void pixelStorei(GLenum, GLint) {}

void genTextures(GLsizei n, GLuint* names) {
  for (GLsizei i = 0; i < n; ++i) names[i] = context().nextName++;
}

void deleteTextures(GLsizei n, const GLuint* names) {
  for (GLsizei i = 0; i < n; ++i)
    if (Texture* t = textureNamed(names[i])) *t = Texture{};
}

void bindTexture(GLenum target, GLuint name) {
  if (target == GL_TEXTURE_2D) context().bound = name;
}

void texParameteri(GLenum target, GLenum name, GLint value) {
  Texture* t = target == GL_TEXTURE_2D ? boundTexture(true) : nullptr;
  if (!t) return;
  switch (name) {
    case GL_TEXTURE_MIN_FILTER:
      t->minFilter = value;
      break;
    case GL_TEXTURE_MAG_FILTER:
      t->magFilter = value;
      break;
    case GL_TEXTURE_MAX_LEVEL:
      t->maxLevel = std::max(0, value);
      break;
    case GL_TEXTURE_WRAP_S:
      t->repeatS = value == GL_REPEAT;
      t->changed();
      break;
    case GL_TEXTURE_WRAP_T:
      t->repeatT = value == GL_REPEAT;
      t->changed();
      break;
    default:
      break;
  }
}

void texSubImage2D(GLenum target, GLint level, GLint x, GLint y, GLsizei width, GLsizei height,
                   GLenum format, GLenum type, const void* pixels) {
  Texture* t = target == GL_TEXTURE_2D ? boundTexture(false) : nullptr;
  if (!t || format != GL_ALPHA || type != GL_UNSIGNED_BYTE || !pixels || level < 0 ||
      level >= t->levels || x < 0 || y < 0 || width < 0 || height < 0 ||
      x + width > t->width[level] || y + height > t->height[level])
    return;
  const auto* from = static_cast<const std::uint8_t*>(pixels);
  for (GLsizei row = 0; row < height; ++row)
    std::memcpy(t->texels[level].data() + (y + row) * t->width[level] + x, from + row * width,
                static_cast<std::size_t>(width));
  t->changed();
}

bool powerOfTwo(GLsizei n) {
  return n > 0 && (n & (n - 1)) == 0;
}

// The mipmap chain of an alpha image of power-of-two sides, every level the rounded mean of the
// texels it halves, down to 1 x 1.
GLint build2DMipmaps(GLenum target, GLint, GLsizei width, GLsizei height, GLenum format,
                     GLenum type, const void* data) {
  Texture* t = target == GL_TEXTURE_2D ? boundTexture(true) : nullptr;
  if (!t || format != GL_ALPHA || type != GL_UNSIGNED_BYTE || !data || !powerOfTwo(width) ||
      !powerOfTwo(height) || width > 4096 || height > 4096)
    return GLU_INVALID_VALUE;
  int w = width, h = height, level = 0;
  t->texels[0].assign(static_cast<const std::uint8_t*>(data),
                      static_cast<const std::uint8_t*>(data) + static_cast<std::size_t>(w) * h);
  t->width[0] = w;
  t->height[0] = h;
  while ((w > 1 || h > 1) && level + 1 < Texture::kLevels) {
    const int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
    const std::vector<std::uint8_t>& from = t->texels[level];
    std::vector<std::uint8_t>& to = t->texels[level + 1];
    to.assign(static_cast<std::size_t>(nw) * nh, 0);
    const int dx = w > 1 ? 1 : 0, dy = h > 1 ? w : 0;
    for (int j = 0; j < nh; ++j)
      for (int i = 0; i < nw; ++i) {
        const int at = (j * (h > 1 ? 2 : 1)) * w + i * (w > 1 ? 2 : 1);
        if (dx && dy)
          to[j * nw + i] = static_cast<std::uint8_t>(
              (from[at] + from[at + dx] + from[at + dy] + from[at + dx + dy] + 2) / 4);
        else
          to[j * nw + i] = static_cast<std::uint8_t>((from[at] + from[at + dx + dy] + 1) / 2);
      }
    ++level;
    w = nw;
    h = nh;
    t->width[level] = w;
    t->height[level] = h;
  }
  t->levels = level + 1;
  t->changed();
  return 0;
}

}  // namespace

const GlAAFunctions& softwareFunctions() {
  static const GlAAFunctions table{getString,
                                   enable,
                                   disable,
                                   enableClientState,
                                   disableClientState,
                                   colorPointer,
                                   texCoordPointer,
                                   vertexPointer,
                                   drawArrays,
                                   drawElements,
                                   flush,
                                   getError,
                                   begin,
                                   end,
                                   color4ub,
                                   texCoord2f,
                                   vertex2f,
                                   pixelStorei,
                                   genTextures,
                                   deleteTextures,
                                   bindTexture,
                                   texParameteri,
                                   texSubImage2D,
                                   build2DMipmaps,
                                   contextToken,
                                   records};
  return table;
}

SoftwareScope::SoftwareScope(SoftwareTarget& target) : previous_(GlAAFunctions::installed()) {
  SoftwareContext& c = context();
  // The primitives forgot their texture names when they left this context; they make new ones.
  if (state().context != contextToken()) {
    for (Texture& t : c.textures) t = Texture{};
    c.bound = 0;
  }
  c.target = &target;
  GlAAFunctions::installed() = &softwareFunctions();
}

SoftwareScope::~SoftwareScope() {
  SoftwareContext& c = context();
  c.target = nullptr;
  c.batch.clear();
  c.batch.shrink_to_fit();
  GlAAFunctions::installed() = previous_;
}

}  // namespace glAA
