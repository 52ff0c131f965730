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
};

namespace {

using Texture = SoftwareTarget::Texture;

// Subpixel precision of positions: 1/256 pixel.
constexpr int kSubpixelBits = 8;
constexpr float kSubpixel = 1 << kSubpixelBits;
// Positions further out than this are not drawn; no preview comes near it.
constexpr float kFarthest = 1 << 20;

// 0 to 1 as a byte, rounded to nearest (ties to even) by the float addition itself.
std::uint8_t unitToByte(float v) {
  if (!(v > 0)) return 0;
  if (v >= 1) return 255;
  constexpr float kRounder = 0x1.8p23f;
  return static_cast<std::uint8_t>(static_cast<int>((v * 255 + kRounder) - kRounder));
}

// floor(x) as an integer, for |x| well inside the int range.
int floorToInt(float x) {
  const int i = static_cast<int>(x);
  return i - (static_cast<float>(i) > x);
}

// a x b / 255, rounded.
unsigned mul255(unsigned a, unsigned b) {
  const unsigned x = a * b + 128;
  return (x + (x >> 8)) >> 8;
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

// One level of a texture as a triangle samples it.
struct LevelView {
  const std::uint8_t* texels = nullptr;
  int width = 1, height = 1;
  bool repeatS = true, repeatT = true;

  [[gnu::always_inline]] int wrapS(int i) const {
    return repeatS ? i & (width - 1) : std::clamp(i, 0, width - 1);
  }
  [[gnu::always_inline]] int wrapT(int j) const {
    return repeatT ? j & (height - 1) : std::clamp(j, 0, height - 1);
  }
  [[gnu::always_inline]] float at(const float* unit, int i, int j) const {
    return unit[texels[j * width + i]];
  }

  [[gnu::always_inline]] float nearest(const float* unit, float s, float t) const {
    float x = s * static_cast<float>(width), y = t * static_cast<float>(height);
    if (!(std::fabs(x) < 1e7f)) x = 0;
    if (!(std::fabs(y) < 1e7f)) y = 0;
    return at(unit, wrapS(floorToInt(x)), wrapT(floorToInt(y)));
  }

  [[gnu::always_inline]] float linear(const float* unit, float s, float t) const {
    float x = s * static_cast<float>(width) - 0.5f, y = t * static_cast<float>(height) - 0.5f;
    if (!(std::fabs(x) < 1e7f)) x = 0;
    if (!(std::fabs(y) < 1e7f)) y = 0;
    const int i = floorToInt(x), j = floorToInt(y);
    const float fx = x - static_cast<float>(i), fy = y - static_cast<float>(j);
    const int i0 = wrapS(i), i1 = wrapS(i + 1), j0 = wrapT(j), j1 = wrapT(j + 1);
    const float top = at(unit, i0, j0) + (at(unit, i1, j0) - at(unit, i0, j0)) * fx;
    const float bottom = at(unit, i0, j1) + (at(unit, i1, j1) - at(unit, i0, j1)) * fx;
    return top + (bottom - top) * fy;
  }

  [[gnu::always_inline]] float sample(const float* unit, bool linearFilter, float s,
                                      float t) const {
    return linearFilter ? linear(unit, s, t) : nearest(unit, s, t);
  }
};

LevelView levelView(const Texture& t, int level) {
  return {t.texels[level].data(), t.width[level], t.height[level], t.repeatS, t.repeatT};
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

// A triangle's edge functions over the pixel centres of a bounding box: their values at the
// box's first centre, and their steps one pixel right and one row up. Edge i runs from vertex i
// to vertex i + 1, counter-clockwise, so a centre is inside when no function is negative; a
// centre exactly on an edge belongs to the triangle on one side of it only. A triangle without
// area has functions that are negative everywhere.
struct Edges {
  std::int64_t start[4] = {-1, -1, -1, -1}, stepX[4] = {}, stepY[4] = {};
  bool empty = true;
};

constexpr int kHalfPixel = 1 << (kSubpixelBits - 1);

// The edges of the convex polygon of `n` (3 or 4) corners; a triangle's fourth function is 0
// everywhere. Corners in clockwise order are taken in reverse.
Edges edgesOf(const std::int64_t* px, const std::int64_t* py, int n, int x0, int y0) {
  std::int64_t x[4], y[4];
  for (int i = 0; i < n; ++i) x[i] = px[i], y[i] = py[i];
  std::int64_t area = 0;
  for (int i = 0; i < n; ++i) {
    const int j = i + 1 == n ? 0 : i + 1;
    area += x[i] * y[j] - x[j] * y[i];
  }
  Edges e;
  if (area == 0) return e;
  if (area < 0) {
    std::reverse(x, x + n);
    std::reverse(y, y + n);
  }
  const std::int64_t cx = (static_cast<std::int64_t>(x0) << kSubpixelBits) + kHalfPixel;
  const std::int64_t cy = (static_cast<std::int64_t>(y0) << kSubpixelBits) + kHalfPixel;
  for (int i = 0; i < 4; ++i) {
    if (i >= n) {
      e.start[i] = 0;
      continue;
    }
    const int j = i + 1 == n ? 0 : i + 1;
    const std::int64_t dx = x[j] - x[i], dy = y[j] - y[i];
    const std::int64_t bias = (dy > 0 || (dy == 0 && dx < 0)) ? 0 : -1;
    e.start[i] = dx * (cy - y[i]) - dy * (cx - x[i]) + bias;
    e.stepX[i] = -dy * (1 << kSubpixelBits);
    e.stepY[i] = dx * (1 << kSubpixelBits);
  }
  e.empty = false;
  return e;
}

// Whether the four corners in order make a strictly convex quadrilateral.
bool convex(const std::int64_t* x, const std::int64_t* y) {
  int positive = 0, negative = 0;
  for (int i = 0; i < 4; ++i) {
    const int j = (i + 1) % 4, k = (i + 2) % 4;
    const std::int64_t turn = (x[j] - x[i]) * (y[k] - y[j]) - (y[j] - y[i]) * (x[k] - x[j]);
    positive += turn > 0;
    negative += turn < 0;
  }
  return positive == 4 || negative == 4;
}

struct Plane {
  float at0 = 0, ddx = 0, ddy = 0;
  float at(float X, float Y) const { return at0 + ddx * X + ddy * Y; }
};

// The attributes of a triangle as planes over the framebuffer, from its positions as given
// (not snapped), as the GL sets them up: value = at0 + ddx X + ddy Y.
struct Planes {
  Plane r, g, b, a, s, t;
};

bool planesOf(const SoftwareTarget::Vertex* const (&v)[3], const float (&X)[3], const float (&Y)[3],
              Planes& out) {
  const float e1x = X[1] - X[0], e1y = Y[1] - Y[0], e2x = X[2] - X[0], e2y = Y[2] - Y[0];
  const float det = e1x * e2y - e2x * e1y;
  if (!(std::fabs(det) > 0)) return false;
  const float inverse = 1 / det;
  const auto plane = [&](float SoftwareTarget::Vertex::*attribute, float scale) {
    const float a0 = v[0]->*attribute * scale, d1 = v[1]->*attribute * scale - a0,
                d2 = v[2]->*attribute * scale - a0;
    const float ddx = (d1 * e2y - d2 * e1y) * inverse, ddy = (d2 * e1x - d1 * e2x) * inverse;
    return Plane{a0 - ddx * X[0] - ddy * Y[0], ddx, ddy};
  };
  using V = SoftwareTarget::Vertex;
  out.r = plane(&V::r, 1);
  out.g = plane(&V::g, 1);
  out.b = plane(&V::b, 1);
  out.a = plane(&V::a, 1);
  // Texture coordinates are in texels of a 128-texel texture, as the texture matrix scales them.
  constexpr float kScale = 1.0f / kTextureSize;
  out.s = plane(&V::s, kScale);
  out.t = plane(&V::t, kScale);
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

void SoftwareTarget::triangle(const Vertex& a, const Vertex& b, const Vertex& c,
                              const Texture* texture) {
  const Vertex v[3] = {a, b, c};
  constexpr int kOnly[3] = {0, 1, 2};
  draw(v, 3, kOnly, nullptr, texture);
}

void SoftwareTarget::quad(const Vertex (&v)[4], const int (&first)[3], const int (&second)[3],
                          const Texture* texture) {
  draw(v, 4, first, second, texture);
}

void SoftwareTarget::draw(const Vertex* v, int count, const int (&first)[3], const int* second,
                          const Texture* texture) {
  // Nothing passes the alpha test where every vertex is clear.
  bool clear = true;
  for (int i = 0; i < count; ++i) clear = clear && v[i].a == 0;
  if (clear) return;
  // The framebuffer's rows run upwards from its bottom, which is where y = height lies.
  const float H = static_cast<float>(height_);
  float fx[4], fy[4];
  std::int64_t x[4], y[4];
  for (int i = 0; i < count; ++i) {
    fx[i] = v[i].x;
    fy[i] = H - v[i].y;
    if (!within(fx[i]) || !within(fy[i])) return;
    x[i] = toSubpixels(fx[i]);
    y[i] = toSubpixels(fy[i]);
  }
  std::int64_t minX = x[0], maxX = x[0], minY = y[0], maxY = y[0];
  for (int i = 1; i < count; ++i) {
    minX = std::min(minX, x[i]), maxX = std::max(maxX, x[i]);
    minY = std::min(minY, y[i]), maxY = std::max(maxY, y[i]);
  }
  // The pixels whose centres lie inside the bounds.
  const auto firstCentre = [](std::int64_t lo) { return (lo - kHalfPixel + 255) >> kSubpixelBits; };
  const auto lastCentre = [](std::int64_t hi) { return (hi - kHalfPixel) >> kSubpixelBits; };
  const int x0 = static_cast<int>(std::max<std::int64_t>(0, firstCentre(minX)));
  const int x1 = static_cast<int>(std::min<std::int64_t>(width_ - 1, lastCentre(maxX)));
  const int y0 = static_cast<int>(std::max<std::int64_t>(0, firstCentre(minY)));
  const int y1 = static_cast<int>(std::min<std::int64_t>(height_ - 1, lastCentre(maxY)));
  if (x0 > x1 || y0 > y1) return;

  const auto corners = [&](const int* t, int n, auto& out, const auto& from) {
    for (int i = 0; i < n; ++i) out[i] = from[t[i]];
  };
  std::int64_t tx[4], ty[4];
  Edges one, two;
  bool outline = false;
  if (second) {
    // The quad's outline runs from one end of the shared edge through the first triangle's
    // other corner, the shared edge's other end and the second triangle's other corner.
    int shared[2] = {0, 0}, ownFirst = first[0], ownSecond = second[0], n = 0;
    for (int i = 0; i < 3; ++i) {
      const bool inSecond = first[i] == second[0] || first[i] == second[1] || first[i] == second[2];
      if (inSecond && n < 2) shared[n++] = first[i];
      if (!inSecond) ownFirst = first[i];
      if (second[i] != first[0] && second[i] != first[1] && second[i] != first[2])
        ownSecond = second[i];
    }
    const int order[4] = {shared[0], ownFirst, shared[1], ownSecond};
    corners(order, 4, tx, x);
    corners(order, 4, ty, y);
    // A convex quad covers the centres its two triangles cover, each once.
    outline = n == 2 && convex(tx, ty);
    if (outline) one = edgesOf(tx, ty, 4, x0, y0);
  }
  if (!outline) {
    corners(first, 3, tx, x);
    corners(first, 3, ty, y);
    one = edgesOf(tx, ty, 3, x0, y0);
    if (second) {
      corners(second, 3, tx, x);
      corners(second, 3, ty, y);
      two = edgesOf(tx, ty, 3, x0, y0);
    }
  }
  if (one.empty && two.empty) return;

  // The planes, made at the first pixel inside, since many small triangles have none. Those of
  // the first triangle serve both where the second lies on them, as a quad's does.
  Planes planes;
  LevelChoice levels;
  LevelView level0, level1;
  const float* unit = unitFloats().data();
  bool setUp = false;
  const auto setUpPlanes = [&]() -> bool {
    const auto planesOfTriangle = [&](const int* t, Planes& out) {
      const Vertex* corner[3] = {&v[t[0]], &v[t[1]], &v[t[2]]};
      const float X[3] = {fx[t[0]], fx[t[1]], fx[t[2]]}, Y[3] = {fy[t[0]], fy[t[1]], fy[t[2]]};
      return planesOf(corner, X, Y, out);
    };
    if (second) {
      // The vertex of the second triangle that the first lacks.
      int other = second[0];
      for (int i = 0; i < 3; ++i)
        if (second[i] != first[0] && second[i] != first[1] && second[i] != first[2])
          other = second[i];
      const bool shared =
          planesOfTriangle(first, planes) && onPlanes(planes, v[other], fx[other], fy[other]);
      if (!shared) {
        // Two triangles of their own.
        const Vertex& a0 = v[first[0]];
        const Vertex& a1 = v[first[1]];
        const Vertex& a2 = v[first[2]];
        const Vertex& b0 = v[second[0]];
        const Vertex& b1 = v[second[1]];
        const Vertex& b2 = v[second[2]];
        triangle(a0, a1, a2, texture);
        triangle(b0, b1, b2, texture);
        return false;
      }
    } else if (!planesOfTriangle(first, planes)) {
      return false;
    }
    if (texture) {
      const float w = static_cast<float>(texture->width[0]);
      const float h = static_cast<float>(texture->height[0]);
      const float dsdx = planes.s.ddx * w, dsdy = planes.s.ddy * w;
      const float dtdx = planes.t.ddx * h, dtdy = planes.t.ddy * h;
      const float rho2 = std::max(dsdx * dsdx + dtdx * dtdx, dsdy * dsdy + dtdy * dtdy);
      // The level of detail as the GL's sampler reckons it: half the log2 of the squared
      // footprint, the logarithm taken piecewise linear between powers of two.
      levels = chooseLevels(*texture, 0.5f * fastLog2(rho2));
      level0 = levelView(*texture, levels.first);
      level1 = levelView(*texture, levels.second);
    }
    return true;
  };

  std::int64_t rowOne[4] = {one.start[0], one.start[1], one.start[2], one.start[3]};
  std::int64_t rowTwo[4] = {two.start[0], two.start[1], two.start[2], two.start[3]};
  const bool both = !two.empty;
  const std::size_t stride = static_cast<std::size_t>(width_) * 4;
  for (int py = y0; py <= y1; ++py) {
    std::int64_t a0 = rowOne[0], a1 = rowOne[1], a2 = rowOne[2], a3 = rowOne[3];
    std::int64_t b0 = rowTwo[0], b1 = rowTwo[1], b2 = rowTwo[2];
    for (int i = 0; i < 4; ++i) rowOne[i] += one.stepY[i], rowTwo[i] += two.stepY[i];
    const float Y = static_cast<float>(py) + 0.5f;
    std::uint8_t* row = pixels_ + static_cast<std::size_t>(py) * stride;
    for (int px = x0; px <= x1; ++px) {
      bool inside = (a0 | a1 | a2 | a3) >= 0;
      a0 += one.stepX[0], a1 += one.stepX[1], a2 += one.stepX[2], a3 += one.stepX[3];
      if (both) {
        inside = inside || (b0 | b1 | b2) >= 0;
        b0 += two.stepX[0], b1 += two.stepX[1], b2 += two.stepX[2];
      }
      if (!inside) continue;
      if (!setUp) {
        if (!setUpPlanes()) return;
        setUp = true;
      }
      const float X = static_cast<float>(px) + 0.5f;
      float alpha = planes.a.at(X, Y);
      if (texture) {
        const float ss = planes.s.at(X, Y), tt = planes.t.at(X, Y);
        float coverage = level0.sample(unit, levels.linear, ss, tt);
        if (levels.weight > 0)
          coverage += (level1.sample(unit, levels.linear, ss, tt) - coverage) * levels.weight;
        alpha *= coverage;
      }
      if (!(alpha > alphaReference_)) continue;
      const unsigned sa = unitToByte(alpha), keep = 255 - sa;
      std::uint8_t* p = row + 4 * px;
      p[0] = static_cast<std::uint8_t>(
          std::min(255u, mul255(unitToByte(planes.b.at(X, Y)), sa) + mul255(p[0], keep)));
      p[1] = static_cast<std::uint8_t>(
          std::min(255u, mul255(unitToByte(planes.g.at(X, Y)), sa) + mul255(p[1], keep)));
      p[2] = static_cast<std::uint8_t>(
          std::min(255u, mul255(unitToByte(planes.r.at(X, Y)), sa) + mul255(p[2], keep)));
      p[3] = static_cast<std::uint8_t>(
          std::min(255u, alphaAccumulates_ ? mul255(sa, 255 - p[3]) + p[3]
                                           : mul255(sa, sa) + mul255(p[3], keep)));
    }
  }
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

SoftwareContext& context() {
  static SoftwareContext c;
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

// A quad of four vertices as the two triangles the GL splits it into.
void drawQuad(const SoftwareTarget::Vertex (&v)[4], const int (&split)[2][3]) {
  if (SoftwareTarget* target = context().target) target->quad(v, split[0], split[1], drawingTexture());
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

// A quad from four vertices, split along the diagonal the GL splits it along.
constexpr int kQuad[2][3] = {{0, 1, 2}, {0, 2, 3}};
// A quad strip's quad of vertices b to b + 3, split like the GL's.
constexpr int kStripQuad[2][3] = {{0, 1, 3}, {2, 0, 3}};

void drawArrays(GLenum mode, GLint first, GLsizei count) {
  if (mode != GL_QUADS || !arraysReady() || first < 0) return;
  const ArrayReader arrayVertex;
  for (GLsizei i = 0; i + 4 <= count; i += 4) {
    SoftwareTarget::Vertex quad[4];
    for (int k = 0; k < 4; ++k) quad[k] = arrayVertex(first + i + k);
    drawQuad(quad, kQuad);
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
      target->quad(quad, kStripQuad[0], kStripQuad[1], texture);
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
    drawQuad(quad, c.mode == GL_QUADS ? kQuad : kStripQuad);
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
      break;
    case GL_TEXTURE_WRAP_T:
      t->repeatT = value == GL_REPEAT;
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
  return 0;
}

}  // namespace

const GlAAFunctions& softwareFunctions() {
  static const GlAAFunctions table{getString,     enable,         disable,        enableClientState,
                                   disableClientState, colorPointer, texCoordPointer, vertexPointer,
                                   drawArrays,    drawElements,   flush,          getError,
                                   begin,         end,            color4ub,       texCoord2f,
                                   vertex2f,      pixelStorei,    genTextures,    deleteTextures,
                                   bindTexture,   texParameteri,  texSubImage2D,  build2DMipmaps,
                                   contextToken};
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
