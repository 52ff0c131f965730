#include "engine/SoftwareTarget.h"

#include <GL/glu.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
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

std::uint8_t unitToByte(float v) {
  if (!(v > 0)) return 0;
  if (v >= 1) return 255;
  return static_cast<std::uint8_t>(std::lrintf(v * 255));
}

// a x b / 255, rounded.
unsigned mul255(unsigned a, unsigned b) {
  const unsigned x = a * b + 128;
  return (x + (x >> 8)) >> 8;
}

int wrap(int i, int size, bool repeat) {
  if (repeat) return i & (size - 1);
  return std::clamp(i, 0, size - 1);
}

// Where in a level a coordinate falls: the integer texel below it and the fraction past it.
struct Axis {
  int i0, i1;
  float f;
};

Axis linearAxis(float coordinate, int size, bool repeat) {
  float x = coordinate * static_cast<float>(size) - 0.5f;
  if (!(std::fabs(x) < 1e7f)) x = 0;
  const float below = std::floor(x);
  const int i = static_cast<int>(below);
  return {wrap(i, size, repeat), wrap(i + 1, size, repeat), x - below};
}

int nearestTexel(float coordinate, int size, bool repeat) {
  float x = coordinate * static_cast<float>(size);
  if (!(std::fabs(x) < 1e7f)) x = 0;
  return wrap(static_cast<int>(std::floor(x)), size, repeat);
}

float texel(const Texture& t, int level, int i, int j) {
  return t.texels[level][static_cast<std::size_t>(j * t.width[level] + i)] * (1.0f / 255);
}

float sampleLevel(const Texture& t, int level, bool linear, float s, float u) {
  const int w = t.width[level], h = t.height[level];
  if (!linear) return texel(t, level, nearestTexel(s, w, t.repeatS), nearestTexel(u, h, t.repeatT));
  const Axis x = linearAxis(s, w, t.repeatS), y = linearAxis(u, h, t.repeatT);
  const float top = texel(t, level, x.i0, y.i0) * (1 - x.f) + texel(t, level, x.i1, y.i0) * x.f;
  const float bottom = texel(t, level, x.i0, y.i1) * (1 - x.f) + texel(t, level, x.i1, y.i1) * x.f;
  return top * (1 - y.f) + bottom * y.f;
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

void SoftwareTarget::triangle(const Vertex& a, const Vertex& b, const Vertex& c,
                              const Texture* texture) {
  // The framebuffer's rows run upwards from its bottom, which is where y = height lies.
  const float fx[3] = {a.x, b.x, c.x};
  const float fy[3] = {static_cast<float>(height_) - a.y, static_cast<float>(height_) - b.y,
                       static_cast<float>(height_) - c.y};
  for (int i = 0; i < 3; ++i)
    if (!within(fx[i]) || !within(fy[i])) return;
  std::int64_t x[3], y[3];
  for (int i = 0; i < 3; ++i) {
    x[i] = std::lrintf(fx[i] * kSubpixel);
    y[i] = std::lrintf(fy[i] * kSubpixel);
  }
  std::int64_t area = (x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]);
  if (area == 0) return;
  const Vertex* v[3] = {&a, &b, &c};
  if (area < 0) {
    std::swap(x[1], x[2]);
    std::swap(y[1], y[2]);
    std::swap(v[1], v[2]);
    area = -area;
  }

  // Edge i runs from vertex i to vertex i + 1; a pixel centre is inside when every edge function
  // is positive. A centre exactly on an edge belongs to the triangle on one side only.
  struct Edge {
    std::int64_t dx, dy, bias;
  } edge[3];
  for (int i = 0; i < 3; ++i) {
    const int j = (i + 1) % 3;
    const std::int64_t dx = x[j] - x[i], dy = y[j] - y[i];
    edge[i] = {dx, dy, (dy > 0 || (dy == 0 && dx < 0)) ? 0 : -1};
  }
  const auto edgeAt = [&](int i, std::int64_t px, std::int64_t py) {
    return edge[i].dx * (py - y[i]) - edge[i].dy * (px - x[i]) + edge[i].bias;
  };

  const std::int64_t minX = std::min({x[0], x[1], x[2]}), maxX = std::max({x[0], x[1], x[2]});
  const std::int64_t minY = std::min({y[0], y[1], y[2]}), maxY = std::max({y[0], y[1], y[2]});
  const int half = 1 << (kSubpixelBits - 1);
  const int x0 = static_cast<int>(std::max<std::int64_t>(0, (minX - half) >> kSubpixelBits));
  const int x1 = static_cast<int>(std::min<std::int64_t>(width_ - 1, (maxX - half) >> kSubpixelBits));
  const int y0 = static_cast<int>(std::max<std::int64_t>(0, (minY - half) >> kSubpixelBits));
  const int y1 =
      static_cast<int>(std::min<std::int64_t>(height_ - 1, (maxY - half) >> kSubpixelBits));
  if (x0 > x1 || y0 > y1) return;

  // Attributes as planes over the positions as given (not snapped), as the GL sets them up:
  // value = at0 + ddx X + ddy Y.
  const float X0 = v[0]->x, Y0 = fy[v[0] == &a ? 0 : v[0] == &b ? 1 : 2];
  const float H = static_cast<float>(height_);
  const float e1x = v[1]->x - X0, e1y = H - v[1]->y - Y0;
  const float e2x = v[2]->x - X0, e2y = H - v[2]->y - Y0;
  const float det = e1x * e2y - e2x * e1y;
  if (!(std::fabs(det) > 0)) return;
  struct Plane {
    float at0, ddx, ddy;
    float at(float X, float Y) const { return at0 + ddx * X + ddy * Y; }
  };
  const auto plane = [&](float Vertex::*attribute) {
    const float a0 = v[0]->*attribute, d1 = v[1]->*attribute - a0, d2 = v[2]->*attribute - a0;
    const float ddx = (d1 * e2y - d2 * e1y) / det, ddy = (d2 * e1x - d1 * e2x) / det;
    return Plane{a0 - ddx * X0 - ddy * Y0, ddx, ddy};
  };
  const Plane r = plane(&Vertex::r), g = plane(&Vertex::g), bl = plane(&Vertex::b),
              al = plane(&Vertex::a);
  Plane s{}, t{};
  LevelChoice levels;
  if (texture) {
    s = plane(&Vertex::s);
    t = plane(&Vertex::t);
    // Texture coordinates are in texels of a 128-texel texture, as the texture matrix scales them.
    constexpr float kScale = 1.0f / kTextureSize;
    for (Plane* p : {&s, &t}) p->at0 *= kScale, p->ddx *= kScale, p->ddy *= kScale;
    const float w = static_cast<float>(texture->width[0]), h = static_cast<float>(texture->height[0]);
    const float dsdx = s.ddx * w, dsdy = s.ddy * w, dtdx = t.ddx * h, dtdy = t.ddy * h;
    const float rho2 = std::max(dsdx * dsdx + dtdx * dtdx, dsdy * dsdy + dtdy * dtdy);
    // The level of detail as the GL's sampler reckons it: half the log2 of the squared
    // footprint, the logarithm taken piecewise linear between powers of two.
    int exponent = 0;
    const float mantissa = std::frexp(rho2, &exponent);  // in [0.5, 1)
    const float lod = 0.5f * (static_cast<float>(exponent - 2) + 2 * mantissa);
    levels = chooseLevels(*texture, lod);
  }

  for (int py = y0; py <= y1; ++py) {
    const std::int64_t cy = (static_cast<std::int64_t>(py) << kSubpixelBits) + half;
    const float Y = static_cast<float>(py) + 0.5f;
    std::uint8_t* row = pixels_ + static_cast<std::size_t>(py) * static_cast<std::size_t>(width_) * 4;
    for (int px = x0; px <= x1; ++px) {
      const std::int64_t cx = (static_cast<std::int64_t>(px) << kSubpixelBits) + half;
      if (edgeAt(0, cx, cy) < 0 || edgeAt(1, cx, cy) < 0 || edgeAt(2, cx, cy) < 0) continue;
      const float X = static_cast<float>(px) + 0.5f;
      float alpha = al.at(X, Y);
      if (texture) {
        const float ss = s.at(X, Y), tt = t.at(X, Y);
        float coverage = sampleLevel(*texture, levels.first, levels.linear, ss, tt);
        if (levels.weight > 0)
          coverage += (sampleLevel(*texture, levels.second, levels.linear, ss, tt) - coverage) *
                      levels.weight;
        alpha *= coverage;
      }
      if (!(alpha > alphaReference_)) continue;
      const unsigned sa = unitToByte(alpha), keep = 255 - sa;
      std::uint8_t* p = row + 4 * px;
      p[0] = static_cast<std::uint8_t>(
          std::min(255u, mul255(unitToByte(bl.at(X, Y)), sa) + mul255(p[0], keep)));
      p[1] = static_cast<std::uint8_t>(
          std::min(255u, mul255(unitToByte(g.at(X, Y)), sa) + mul255(p[1], keep)));
      p[2] = static_cast<std::uint8_t>(
          std::min(255u, mul255(unitToByte(r.at(X, Y)), sa) + mul255(p[2], keep)));
      p[3] = static_cast<std::uint8_t>(std::min(
          255u, alphaAccumulates_ ? mul255(sa, 255 - p[3]) + p[3] : mul255(sa, sa) + mul255(p[3], keep)));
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

void drawTriangles(const SoftwareTarget::Vertex* v, const int (*triangles)[3], int count) {
  SoftwareTarget* target = context().target;
  if (!target) return;
  const Texture* texture = drawingTexture();
  for (int i = 0; i < count; ++i)
    target->triangle(v[triangles[i][0]], v[triangles[i][1]], v[triangles[i][2]], texture);
}

SoftwareTarget::Vertex arrayVertex(int index) {
  const SoftwareContext& c = context();
  SoftwareTarget::Vertex out = c.current;
  const auto floats = [](const ClientArray& a, int i) {
    return reinterpret_cast<const float*>(a.pointer + static_cast<std::size_t>(i) * a.stride);
  };
  const float* p = floats(c.vertex, index);
  out.x = p[0];
  out.y = p[1];
  if (c.texCoord.enabled && c.texCoord.pointer) {
    const float* q = floats(c.texCoord, index);
    out.s = q[0];
    out.t = q[1];
  }
  if (c.color.enabled && c.color.pointer) {
    const float* q = floats(c.color, index);
    out.r = q[0], out.g = q[1], out.b = q[2], out.a = q[3];
  }
  return out;
}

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
  for (GLsizei i = 0; i + 4 <= count; i += 4) {
    SoftwareTarget::Vertex quad[4];
    for (int k = 0; k < 4; ++k) quad[k] = arrayVertex(first + i + k);
    drawTriangles(quad, kQuad, 2);
  }
}

void drawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
  if (mode != GL_TRIANGLES || type != GL_UNSIGNED_SHORT || !arraysReady() || !indices) return;
  const auto* index = static_cast<const std::uint16_t*>(indices);
  constexpr int kOne[1][3] = {{0, 1, 2}};
  for (GLsizei i = 0; i + 3 <= count; i += 3) {
    const SoftwareTarget::Vertex tri[3] = {arrayVertex(index[i]), arrayVertex(index[i + 1]),
                                           arrayVertex(index[i + 2])};
    drawTriangles(tri, kOne, 1);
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
  if (c.mode == GL_QUADS)
    for (std::size_t i = 0; i + 4 <= v.size(); i += 4) drawTriangles(&v[i], kQuad, 2);
  else if (c.mode == GL_QUAD_STRIP)
    for (std::size_t i = 0; i + 4 <= v.size(); i += 2) drawTriangles(&v[i], kStripQuad, 2);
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
