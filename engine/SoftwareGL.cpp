// The GL's calls as the drawing in memory answers them: the table of calls, textures, client
// arrays and the immediate batch, kept in a context of each thread's own.
#include <GL/glu.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/GlAAState.h"
#include "engine/SoftwareTarget.h"
#include "engine/SoftwareTexture.h"
#include "engine/SoftwareVectors.h"

namespace glAA {

using namespace software;

// The software table's context: the target, its textures, client arrays and immediate batch.
namespace {

struct ClientArray {
  bool enabled = false;
  const std::uint8_t* pointer = nullptr;
  GLsizei stride = 0;
};

struct SoftwareContext {
  State primitives;  // the primitives' state while they draw in memory on this thread
  SoftwareTarget* target = nullptr;
  std::array<Texture, kTextureSlots> textures;
  GLuint bound = 0;
  GLuint nextName = 1;
  bool texturing = true;
  // The texture drawing samples, found again after any texture call.
  const Texture* drawing = nullptr;
  bool drawingKnown = false;
  ClientArray color, texCoord, vertex;
  // Immediate mode
  GLenum mode = 0;
  std::vector<SoftwareTarget::Vertex> batch;
  SoftwareTarget::Vertex current{0, 0, 0, 0, 1, 1, 1, 1};
};

// This thread's context, made at its first call and ended with the thread, which alone uses it.
SoftwareContext* ownContext() {
  thread_local std::unique_ptr<SoftwareContext> own;
  if (!own) own = std::make_unique<SoftwareContext>();
  return own.get();
}

// Every call reaches it: one look-up of the thread's context, made once.
thread_local SoftwareContext* current = nullptr;

SoftwareContext& context() {
  if (!current) [[unlikely]]
    current = ownContext();
  return *current;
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

// What a texture call may change: the drawing texture is found again at its next use.
void texturesChanged() {
  context().drawingKnown = false;
}

[[gnu::always_inline]] inline const Texture* drawingTexture() {
  SoftwareContext& c = context();
  if (c.drawingKnown) return c.drawing;
  const Texture* t = c.texturing ? textureNamed(c.bound) : nullptr;
  c.drawing = t && t->levels > 0 ? t : nullptr;
  c.drawingKnown = true;
  return c.drawing;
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

// A drawn vertex is the target's, field for field.
static_assert(sizeof(DrawnVertex) == sizeof(SoftwareTarget::Vertex) &&
              offsetof(DrawnVertex, x) == offsetof(SoftwareTarget::Vertex, x) &&
              offsetof(DrawnVertex, y) == offsetof(SoftwareTarget::Vertex, y) &&
              offsetof(DrawnVertex, s) == offsetof(SoftwareTarget::Vertex, s) &&
              offsetof(DrawnVertex, t) == offsetof(SoftwareTarget::Vertex, t) &&
              offsetof(DrawnVertex, r) == offsetof(SoftwareTarget::Vertex, r) &&
              offsetof(DrawnVertex, g) == offsetof(SoftwareTarget::Vertex, g) &&
              offsetof(DrawnVertex, b) == offsetof(SoftwareTarget::Vertex, b) &&
              offsetof(DrawnVertex, a) == offsetof(SoftwareTarget::Vertex, a));

// The primitives' records straight from where they are made: quads, or a quad strip.
void records(GLenum mode, const DrawnVertex* records, int count) {
  SoftwareTarget* target = context().target;
  if (!target || count > 8 || (mode != GL_QUADS && mode != GL_QUAD_STRIP)) return;
  SoftwareTarget::Vertex v[8];
  for (int i = 0; i < count; ++i) v[i] = std::bit_cast<SoftwareTarget::Vertex>(records[i]);
  target->quads(v, count, mode == GL_QUAD_STRIP, drawingTexture());
}

// A target vertex is eight floats: position, texture coordinate, colour.
static_assert(
    sizeof(SoftwareTarget::Vertex) == 8 * sizeof(float) &&
    offsetof(SoftwareTarget::Vertex, x) == 0 && offsetof(SoftwareTarget::Vertex, y) == 4 &&
    offsetof(SoftwareTarget::Vertex, s) == 8 && offsetof(SoftwareTarget::Vertex, t) == 12 &&
    offsetof(SoftwareTarget::Vertex, r) == 16 && offsetof(SoftwareTarget::Vertex, g) == 20 &&
    offsetof(SoftwareTarget::Vertex, b) == 24 && offsetof(SoftwareTarget::Vertex, a) == 28);

// A line piece straight from where it is made, as its quad strip.
void linePiece(const LinePiece& piece) {
  SoftwareTarget* target = context().target;
  if (!target) return;
  SoftwareTarget::Vertex v[8];
  // A line's piece keeps one colour throughout: it is looked up once.
  std::uint32_t last = ~piece.color[0];
  PieceLanes color{};
  linePieceVertices(piece, [&](int i, PieceLanes place, std::uint32_t c) {
    if (c != last)
      color = PieceLanes{kUnitBytes[c >> 24], kUnitBytes[(c >> 16) & 0xFF],
                         kUnitBytes[(c >> 8) & 0xFF], kUnitBytes[c & 0xFF]};
    last = c;
    auto* bytes = reinterpret_cast<unsigned char*>(&v[i]);
    std::memcpy(bytes, &place, sizeof place);
    std::memcpy(bytes + offsetof(SoftwareTarget::Vertex, r), &color, sizeof color);
  });
  target->quads(v, 8, true, drawingTexture());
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
  texturesChanged();
}

void disable(GLenum cap) {
  if (cap == GL_TEXTURE_2D) context().texturing = false;
  texturesChanged();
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
  texturesChanged();
}

void bindTexture(GLenum target, GLuint name) {
  if (target == GL_TEXTURE_2D) context().bound = name;
  texturesChanged();
}

void texParameteri(GLenum target, GLenum name, GLint value) {
  texturesChanged();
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
  texturesChanged();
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
  texturesChanged();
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
                                   records,
                                   linePiece};
  return table;
}

SoftwareScope::SoftwareScope(SoftwareTarget& target) : previous_(nullptr) {
  SoftwareContext& c = context();
  // The primitives forgot their texture names when they left this context; they make new ones.
  if (c.primitives.context != contextToken()) {
    for (Texture& t : c.textures) t = Texture{};
    c.bound = 0;
    texturesChanged();
  }
  c.target = &target;
  c.primitives.table = &softwareFunctions();
  previous_ = useState(&c.primitives);
}

SoftwareScope::~SoftwareScope() {
  useState(previous_);
  SoftwareContext& c = context();
  c.target = nullptr;
  c.batch.clear();
  c.batch.shrink_to_fit();
}

}  // namespace glAA
