#include "engine/GlAA.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <new>
#include <utility>

#include "engine/GlAAState.h"
#include "engine/GlAATextures.h"
#include "os/Check.h"
#include "os/NoDestructor.h"

namespace glAA {

namespace {

// A thread's own state while it draws in memory. The module is loaded with dlopen, so its
// thread-locals take the dynamic model (see engine/CMakeLists.txt), never the loader's small
// static reserve.
thread_local State* ownState = nullptr;

}  // namespace

State& state() {
  if (ownState) return *ownState;
  // Never destroyed: the render thread may still draw while the process ends.
  static os::NoDestructor<State> s;
  return *s;
}

State* useState(State* own) {
  return std::exchange(ownState, own);
}

const GlAAFunctions*& GlAAFunctions::installed() {
  static const GlAAFunctions* table = nullptr;
  return table;
}

void capture() {
  State& s = state();
  s.gl = s.table ? s.table : GlAAFunctions::installed();
  BRODELLE_CHECK(s.gl, "the program installs its table of GL calls at its start");
  const void* current = s.gl->context ? s.gl->context() : nullptr;
  if (current == s.context) return;
  // Texture names made in another context mean nothing here and may be the caller's own
  // textures; that context keeps or deletes its own, and this one gets new names.
  s.context = current;
  s.texture.fill(0);
}

const std::array<float, 128>& logtbl() {
  static const std::array<float, 128> table = [] {
    std::array<float, 128> t{};
    for (int i = 0; i < 128; ++i) t[i] = std::log((i + 1) * 0.0078125f);
    return t;
  }();
  return table;
}

namespace {

constexpr float kTexelEdgeLow(float border) {
  return 64 - border;
}
constexpr float kTexelEdgeHigh(float border) {
  return 128 + border;
}
struct Point {
  float x, y;
};

bool isLineMode(int32_t mode) {
  return mode >= 1 && mode <= 3;
}

std::uint32_t channel(float v) {
  return glAAColorByte(v);
}

std::uint32_t scaleAlpha(std::uint32_t color, float alpha) {
  const std::uint32_t factor = channel(alpha);
  return (color & 0xFFFFFF00u) | (((color & 0xFF) * factor) >> 8);
}

void setColor(std::uint32_t word) {
  State& s = state();
  s.v[s.vi].color = word;
  s.vc[s.vi] = true;
  s.vcl = s.vi;
}

// The colour at weight w (0 to 256) between c0 and c1, channel by channel.
[[gnu::always_inline]] inline std::uint32_t blend(std::uint32_t c0, std::uint32_t c1, int w) {
  // A line's ends mostly share their colour, which every weight keeps.
  if (c0 == c1) return c0;
  // A shadow's ends differ in their alpha (the lowest byte) only: the other channels keep theirs.
  if (((c0 ^ c1) & 0xFFFFFF00u) == 0) {
    const int a = static_cast<int>(c0 & 0xFF), b = static_cast<int>(c1 & 0xFF);
    return (c0 & 0xFFFFFF00u) | static_cast<std::uint32_t>(a + (((b - a) * w) >> 8));
  }
  std::uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const int a = static_cast<int>((c0 >> shift) & 0xFF);
    const int b = static_cast<int>((c1 >> shift) & 0xFF);
    out |= static_cast<std::uint32_t>(a + (((b - a) * w) >> 8)) << shift;
  }
  return out;
}

Vertex vertex(std::uint32_t color, Point p, float s, float t) {
  return {static_cast<std::uint8_t>(color >> 24),
          static_cast<std::uint8_t>(color >> 16),
          static_cast<std::uint8_t>(color >> 8),
          static_cast<std::uint8_t>(color),
          p.x,
          p.y,
          s,
          t};
}

void immediate(const Vertex& v, bool withColor) {
  const GlAAFunctions& gl = *state().gl;
  if (withColor) gl.color4ub(v.r, v.g, v.b, v.a);
  gl.texCoord2f(v.s, v.t);
  gl.vertex2f(v.x, v.y);
}

// A colour word's channels as the GL takes them from a byte colour.
struct UnitWord {
  float r, g, b, a;
  explicit UnitWord(std::uint32_t color)
      : r(kUnitBytes[color >> 24]),
        g(kUnitBytes[(color >> 16) & 0xFF]),
        b(kUnitBytes[(color >> 8) & 0xFF]),
        a(kUnitBytes[color & 0xFF]) {}
};

DrawnVertex drawn(const UnitWord& c, Point p, float s, float t) {
  return {p.x, p.y, s, t, c.r, c.g, c.b, c.a};
}

// Appends `count` records of the primitive `mode` to the ring; when the sub-buffer cannot take
// another group of the same size, the rest of it is stepped over and the ring flushed.
void toRing(const Vertex* records, int count) {
  State& s = state();
  std::copy(records, records + count, s.ring.get() + s.ringI);
  UnitColor* colors = s.ringColors.get() + s.ringI;
  for (int i = 0; i < count; ++i) {
    const Vertex& v = records[i];
    colors[i] = {kUnitBytes[v.r], kUnitBytes[v.g], kUnitBytes[v.b], kUnitBytes[v.a]};
  }
  s.ringI += count;
  const int room = kglAA_VAR_size * (s.fence + 1) - s.ringI;
  if (room < count) {
    s.ringSkip = room;
    glAAFlush();
  }
}

void pointVertex(State& s, float x, float y) {
  std::uint32_t c = s.v[s.vcl].color;
  if (s.alphaFix < 1) c = scaleAlpha(c, s.alphaFix);
  const float half = (s.point.maxr + 1) / 2;
  const float lo = kTexelEdgeLow(s.point.border), hi = kTexelEdgeHigh(s.point.border);
  const Point at[4] = {
      {x - half, y - half}, {x + half, y - half}, {x + half, y + half}, {x - half, y + half}};
  if (s.useVAR && s.gl->records) {
    const UnitWord u(c);
    const DrawnVertex corners[4] = {drawn(u, at[0], lo, lo), drawn(u, at[1], hi, lo),
                                    drawn(u, at[2], hi, hi), drawn(u, at[3], lo, hi)};
    s.gl->records(GL_QUADS, corners, 4);
    return;
  }
  const Vertex corners[4] = {vertex(c, at[0], lo, lo), vertex(c, at[1], hi, lo),
                             vertex(c, at[2], hi, hi), vertex(c, at[3], lo, hi)};
  if (s.useVAR && s.ring) {
    toRing(corners, 4);
    return;
  }
  for (const Vertex& v : corners) immediate(v, true);
}

struct Weights {
  int a, b, c, d;
};

int weight(float w, bool capAtOne) {
  if (capAtOne && w > 1) w = 1;
  w *= 256;
  return w < 0 ? 0 : static_cast<int>(w);
}

[[gnu::always_inline]] inline void emitPiece(State& s, Point S, Point E, Point D, std::uint32_t c0,
                                             std::uint32_t c1, Weights w) {
  const float h = (s.line.maxr + 1) / 2;
  const Point N{D.x * h, D.y * h};
  const LinePiece piece{
      S.x,
      S.y,
      E.x,
      E.y,
      N.x,
      N.y,
      -N.y,
      N.x,
      kTexelEdgeLow(s.line.border),
      kTexelEdgeHigh(s.line.border),
      {blend(c0, c1, w.a), blend(c0, c1, w.b), blend(c0, c1, w.c), blend(c0, c1, w.d)}};
  if (s.useVAR && s.gl->linePiece) {
    s.gl->linePiece(piece);
    return;
  }
  Vertex strip[8];
  linePieceVertices(piece, [&](int i, PieceLanes v, std::uint32_t c) {
    strip[i] = vertex(c, {v[0], v[1]}, v[2], v[3]);
  });
  if (s.useVAR && s.ring) {
    toRing(strip, 8);
    return;
  }
  const GlAAFunctions& gl = *s.gl;
  gl.begin(GL_QUAD_STRIP);
  for (int i = 0; i < 8; ++i) immediate(strip[i], i % 2 == 0);
  gl.end();
}

float run(const State& s, int32_t j) {
  const StippleState& st = s.stipple;
  return st.runs[static_cast<std::size_t>(j % st.count)];
}

// The segment from P0 to P1 with the colours of its ends.
[[gnu::always_inline]] inline void drawSegment(State& s, Point P0, Point P1, std::uint32_t c0,
                                               std::uint32_t c1) {
  const float dx = P1.x - P0.x, dy = P1.y - P0.y;
  const float len2 = dx * dx + dy * dy;
  const float len = std::sqrt(len2);
  Point D{0, 1}, S = P0;
  float Lm = 1, m = 1, alpha = s.alphaFix;
  if (len2 != 0) {
    D = {dx / len, dy / len};
    Lm = std::max(1.0f, len);
    m = std::min(1.0f, 1 / len);
    S = {P0.x + D.x / 2, P0.y + D.y / 2};
    alpha = s.alphaFix * std::min(1.0f, len);
  }
  if (alpha < 1) {
    c0 = scaleAlpha(c0, alpha);
    c1 = scaleAlpha(c1, alpha);
  }
  const float h = (s.line.maxr + 1) / 2;
  if (!s.enableStipple && Lm < 16777216.0f) {
    // Unstippled, the loop below makes one piece of the whole length and ends, the run left
    // where it was: that piece made at once, with the same arithmetic at t = 0.
    // Ends of one colour keep it at every weight.
    const float r = Lm;
    const Weights w = c0 == c1 ? Weights{}
                               : Weights{weight(-h * m, false), weight(0.5f * m, true),
                                         weight((-0.5f + r) * m, true), weight((r + h) * m, true)};
    emitPiece(s, S, {S.x + D.x * (r - 1), S.y + D.y * (r - 1)}, D, c0, c1, w);
    s.stippleIdx %= s.stipple.count;
    return;
  }
  const float phase = s.stipple.phase;
  float t = 0, r = FLT_MAX, g = 0;
  int32_t k = s.stippleIdx;
  for (;;) {
    if (s.enableStipple && t == 0) {
      if (run(s, k) > 0) {
        r = run(s, k) - phase;
        g = -run(s, k + 1);
        k += 2;
      } else {
        const float u = run(s, k) + phase;
        t = -u;
        S = {S.x - D.x * u, S.y - D.y * u};
        r = run(s, k + 1);
        g = -run(s, k + 2);
        k += 3;
      }
    } else if (s.enableStipple && t > 0) {
      // A phase beyond the first gap leaves t below 0 for a while: the pieces there keep their
      // run and position.
      S = {S.x + D.x * (r + g), S.y + D.y * (r + g)};
      r = std::fabs(run(s, k));
      g = std::fabs(run(s, k + 1));
      k += 2;
    }
    k %= s.stipple.count;
    if (!(t < Lm - r)) {
      r = Lm - t;
      if (r < 1) r = 1;
    }
    const Point E{S.x + D.x * (r - 1), S.y + D.y * (r - 1)};
    emitPiece(s, S, E, D, c0, c1,
              {weight((t - h) * m, false), weight((t + 0.5f) * m, true),
               weight((t - 0.5f + r) * m, true), weight((t + r + h) * m, true)});
    const float next = t + r + g;
    // A phase or pattern that does not move the position on would never reach the end.
    if (!(next > t)) break;
    t = next;
    if (t > Lm - 1) break;
  }
  s.stippleIdx = k;
}

void lineVertex(State& s, float x, float y) {
  if (s.vi == 0) {
    s.v[0].x = x;
    s.v[0].y = y;
    if (s.mode == 2) {
      s.v[3] = s.v[0];
      s.vc[3] = s.vc[0];
    }
    s.vi = 1;
    return;
  }
  const Point P0{s.v[s.vp].x, s.v[s.vp].y};
  if (s.mode != 1) {
    s.v[s.vi].x = x;
    s.v[s.vi].y = y;
  }
  const std::uint32_t c0 = s.vc[s.vp] ? s.v[s.vp].color : s.v[s.vcl].color;
  const std::uint32_t c1 = s.vc[s.vi] ? s.v[s.vi].color : s.v[s.vcl].color;
  drawSegment(s, P0, {x, y}, c0, c1);
  if (s.mode == 1) {
    s.vc[0] = s.vc[1] = false;
    s.vi = 0;
    return;
  }
  s.vc[s.vp] = false;
  s.vp = s.vi;
  s.vi = s.vi + 1 == 3 ? 1 : s.vi + 1;
}

// Indices per 8-vertex line piece: three quads as two triangles each.
constexpr int kPieceIndices = 18;

// Each piece's three quads as the triangles a quad strip of a0 to a7 makes, with the same
// diagonals and vertex order, so batched pieces rasterise exactly like immediate ones.
void fillLineIndex(std::uint16_t* index) {
  for (int i = 0, j = 0; i < kRingVertices; i += 8)
    for (int b = i; b < i + 6; b += 2) {
      const int triangles[6] = {b, b + 1, b + 3, b + 2, b, b + 3};
      for (int v : triangles) index[j++] = static_cast<std::uint16_t>(v);
    }
}

// Allocates the ring once and points the context's client arrays at it. A table that takes
// records straight needs no ring.
void prepareRing() {
  State& s = state();
  s.fence = 0;
  s.ringI = s.ringIp = s.ringSkip = 0;
  if (s.gl->records) {
    s.hasRing = true;
    return;
  }
  if (!s.ring) s.ring.reset(new (std::nothrow) Vertex[kRingVertices]);
  if (!s.ringColors) s.ringColors.reset(new (std::nothrow) UnitColor[kRingVertices]);
  if (!s.lineIndex) {
    s.lineIndex.reset(new (std::nothrow) std::uint16_t[kRingVertices / 8 * kPieceIndices]);
    if (s.lineIndex) fillLineIndex(s.lineIndex.get());
  }
  s.hasRing = s.ring && s.ringColors && s.lineIndex;
  if (!s.hasRing) return;
  const GlAAFunctions& gl = *s.gl;
  const Vertex* base = s.ring.get();
  gl.enableClientState(GL_COLOR_ARRAY);
  gl.colorPointer(4, GL_FLOAT, sizeof(UnitColor), s.ringColors.get());
  gl.enableClientState(GL_TEXTURE_COORD_ARRAY);
  gl.texCoordPointer(2, GL_FLOAT, sizeof(Vertex), &base->s);
  gl.enableClientState(GL_VERTEX_ARRAY);
  gl.vertexPointer(2, GL_FLOAT, sizeof(Vertex), &base->x);
}

void releaseRing() {
  State& s = state();
  if (s.hasRing) {
    // The context must not keep pointers into memory about to be freed.
    const GlAAFunctions& gl = *s.gl;
    gl.disableClientState(GL_COLOR_ARRAY);
    gl.colorPointer(4, GL_FLOAT, 0, nullptr);
    gl.disableClientState(GL_TEXTURE_COORD_ARRAY);
    gl.texCoordPointer(2, GL_FLOAT, 0, nullptr);
    gl.disableClientState(GL_VERTEX_ARRAY);
    gl.vertexPointer(2, GL_FLOAT, 0, nullptr);
  }
  s.ring.reset();
  s.ringColors.reset();
  s.lineIndex.reset();
  s.hasRing = false;
  s.useVAR = false;
  s.ringI = s.ringIp = s.ringSkip = s.fence = 0;
}

bool contains(const char* extensions, const char* name) {
  return extensions != nullptr && std::strstr(extensions, name) != nullptr;
}

}  // namespace

SizeState sizeFor(float w) {
  if (!(w > 0)) w = 1;
  const float b = std::max(w, 1.0f);
  const float c = std::floor(b), d = std::ceil(b);
  return {w, d, 32 / d + (48 / c - 32 / d) * (d - b)};
}

StippleState compileStipple(float factor, int32_t pattern, float phase) {
  const float f = std::max(1.0f, factor);
  StippleState st;
  int n = 0;
  for (int bit = 0; bit < 16;) {
    const int value = (pattern >> bit) & 1;
    int length = 0;
    while (bit < 16 && ((pattern >> bit) & 1) == value) ++bit, ++length;
    st.runs[n++] = value ? f * length : -f * length;
  }
  st.phase = phase;
  if (n == 1) {
    st.runs[0] = FLT_MAX;
    st.count = 1;
  } else if (n % 2 == 1) {
    st.count = n - 1;
    st.runs[0] += st.runs[n - 1];
    st.phase = phase + std::fabs(st.runs[n - 1]);
  } else {
    st.count = n;
  }
  return st;
}

void glAAInit() {
  State& s = state();
  capture();
  const char* extensions = reinterpret_cast<const char*>(s.gl->getString(GL_EXTENSIONS));
  s.hasVAR = contains(extensions, "GL_APPLE_vertex_array_range");
  s.hasMIPGEN = contains(extensions, "GL_SGIS_generate_mipmap");
  s.hasCLIENTTEX = contains(extensions, "GL_APPLE_client_storage");
  s.useVAR = false;
  s.useMIPGEN = introspectMIPGEN();
  prepareRing();
  s.oldMode = -1;
  if (s.point.size != 1) s.point = SizeState{};
  if (s.mode == 0) s.alphaFix = std::min(1.0f, s.point.size);
  if (s.line.size != 1) s.line = SizeState{};
  if (isLineMode(s.mode)) s.alphaFix = 1;
  s.stipple = compileStipple(1, 0xFFFF, 0);
  s.enableStipple = false;
  setColor(0xFFFFFFFF);
}

void glAAExit() {
  State& s = state();
  capture();
  releaseRing();
  for (int id = 0; id < kTextureSlots; ++id) {
    if (s.texture[id] != 0) s.gl->deleteTextures(1, &s.texture[id]);
    s.texture[id] = 0;
    s.aaTex[id].reset();
  }
}

void glAAEnable(int32_t cap) {
  State& s = state();
  if (cap == kGLAA_LINE_STIPPLE)
    s.enableStipple = true;
  else if (cap == kGLAA_VERTEX_ARRAY)
    s.useVAR = s.hasRing;
  else
    s.gl->enable(static_cast<GLenum>(cap));
}

void glAADisable(int32_t cap) {
  State& s = state();
  if (cap == kGLAA_LINE_STIPPLE)
    s.enableStipple = false;
  else if (cap == kGLAA_VERTEX_ARRAY)
    s.useVAR = false;
  else
    s.gl->disable(static_cast<GLenum>(cap));
}

void glAAPointSize(float size) {
  State& s = state();
  if (!(size > 0)) size = 1;
  if (size != s.point.size) s.point = sizeFor(size);
  if (s.mode == 0) s.alphaFix = std::min(1.0f, size);
}

void glAALineWidth(float width) {
  State& s = state();
  if (!(width > 0)) width = 1;
  if (width != s.line.size) s.line = sizeFor(width);
  if (isLineMode(s.mode)) s.alphaFix = std::min(1.0f, width);
}

void glAALineStipple(int32_t factor, int32_t pattern) {
  glAALineStipplePhase(static_cast<float>(factor), pattern, 0);
}

void glAALineStipplePhase(float factor, int32_t pattern, float phase) {
  state().stipple = compileStipple(factor, pattern, phase);
}

void glAAColor3f(float r, float g, float b) {
  glAAColor4f(r, g, b, 1);
}

void glAAColor4f(float r, float g, float b, float a) {
  setColor(static_cast<std::uint32_t>(glAAColorWord(r, g, b, a)));
}

void glAAColor1ui(int32_t c) {
  setColor(static_cast<std::uint32_t>(c));
}

void glAABegin(int32_t mode) {
  State& s = state();
  s.vp = s.vi = 0;
  if (mode != s.oldMode) {
    if (mode == 0) {
      s.alphaFix = std::min(1.0f, s.point.size);
    } else if (isLineMode(mode)) {
      s.alphaFix = std::min(1.0f, s.line.size);
      s.ringSkip = s.ringI & 4;  // keeps line groups aligned with the index pattern
    }
    glAAFlush();
  }
  s.mode = mode;
  if (mode == 0 && !s.useVAR) s.gl->begin(GL_QUADS);
}

void glAAEnd() {
  State& s = state();
  if (s.mode == 2) {
    if (s.vc[3]) {
      s.v[s.vi].color = s.v[3].color;
      s.vc[s.vi] = true;
    }
    lineVertex(s, s.v[3].x, s.v[3].y);
  }
  if (s.mode == 2 || s.mode == 3) s.vc[s.vp] = false;
  s.oldMode = s.mode;
  s.vp = s.vi = 0;
  s.stippleIdx = 0;
  if (s.mode == 0 && !s.useVAR) s.gl->end();
}

void glAAVertex2f(float x, float y) {
  State& s = state();
  if (s.mode == 0)
    pointVertex(s, x, y);
  else if (isLineMode(s.mode))
    lineVertex(s, x, y);
}

void glAALine(float x0, float y0, int32_t c0, float x1, float y1, int32_t c1) {
  State& s = state();
  if (s.mode != 1 || s.vi != 0 || s.vp != 0) {
    glAAColor1ui(c0);
    glAAVertex2f(x0, y0);
    glAAColor1ui(c1);
    glAAVertex2f(x1, y1);
    return;
  }
  // What the four calls leave: the first vertex and both colours kept, none of them pending.
  const auto w0 = static_cast<std::uint32_t>(c0), w1 = static_cast<std::uint32_t>(c1);
  s.v[0] = {w0, x0, y0};
  s.v[1].color = w1;
  s.vcl = 1;
  s.vc[0] = s.vc[1] = false;
  drawSegment(s, {x0, y0}, {x1, y1}, w0, w1);
}

void glAAFlush() {
  State& s = state();
  if (!s.useVAR) return;
  const int n = s.ringI - s.ringIp;
  if (n > 0) {
    if (s.mode == 0)
      s.gl->drawArrays(GL_QUADS, s.ringIp, n);
    else if (isLineMode(s.mode))
      s.gl->drawElements(GL_TRIANGLES, n / 8 * kPieceIndices, GL_UNSIGNED_SHORT,
                         s.lineIndex.get() + s.ringIp / 8 * kPieceIndices);
  }
  if (s.ringSkip != 0) {
    s.ringIp += s.ringSkip;
    s.ringI += s.ringSkip;
    s.ringSkip = 0;
  }
  if (s.ringI == 0 || s.ringI % kglAA_VAR_size != 0) {
    s.ringIp = s.ringI;
    return;
  }
  // The sub-buffer is full: go on in the next one. The draw calls above copied the client
  // arrays, so nothing waits for the driver. Where the ring starts over, its draws go to the GL,
  // so that a software rasteriser works on them while the next ones are made and its memory for
  // pending draws stays small.
  s.fence = (s.fence + 1) % kglAA_VAR_bufs;
  if (s.fence == 0) s.gl->flush();
  s.ringI = s.ringIp = kglAA_VAR_size * s.fence;
  // Errors the drawing raised are dropped here. The GL holds one flag per kind of error, so a
  // few calls clear them all; the bound keeps a driver that always answers from holding us.
  for (int i = 0; i < 32 && s.gl->getError() != GL_NO_ERROR; ++i) {
  }
}

}  // namespace glAA
