#pragma once

#include <GL/gl.h>

#include <array>
#include <bit>
#include <cstdint>
#include <memory>

#include "engine/GlAA.h"
#include "engine/GlAAFunctions.h"

namespace glAA {

// One vertex as the ring holds it: colour bytes red, green, blue, alpha, then position and
// texture coordinate in texels.
struct Vertex {
  std::uint8_t r, g, b, a;
  float x, y, s, t;
};
static_assert(sizeof(Vertex) == 20);

// A ring vertex's colour as the GL takes it from the batched path: each byte u as u / 255.0f,
// which is what an immediate glColor4ub gives. Normalised byte arrays may be converted with a
// rounding one unit off, and the two paths must draw the same pixels.
struct UnitColor {
  float r, g, b, a;
};

// Each colour byte u as u / 255.0f.
inline constexpr std::array<float, 256> kUnitBytes = [] {
  std::array<float, 256> t{};
  for (int u = 0; u < 256; ++u) t[u] = static_cast<float>(u) / 255.0f;
  return t;
}();

// Just past the disc's centre row, so the end cap's interpolation never reaches back across it.
inline constexpr float kCentreRowPast = std::bit_cast<float>(std::uint32_t{0x42C0000D});

// Four floats as the compiler's vector extension: each lane's arithmetic is that of one float.
using PieceLanes = float __attribute__((vector_size(16)));

// A line piece's eight vertices in strip order, each handed to `put` as its index, its position
// and texture coordinate (x, y, s, t) and its colour word. The positions are made in pairs,
// s - q as s + -q, which is the same sum.
template <class Put>
inline void linePieceVertices(const LinePiece& p, Put put) {
  const PieceLanes across{p.qx, p.qy, -p.qx, -p.qy}, along{p.nx, p.ny, p.nx, p.ny};
  const PieceLanes start = PieceLanes{p.sx, p.sy, p.sx, p.sy} + across;
  const PieceLanes end = PieceLanes{p.ex, p.ey, p.ex, p.ey} + across;
  const PieceLanes startCap = start - along, endCap = end + along;
  const PieceLanes capRows{p.hi, p.lo, p.lo, p.lo}, startRows{p.hi, 96.0f, p.lo, 96.0f};
  const PieceLanes endRows{p.hi, kCentreRowPast, p.lo, kCentreRowPast};
  put(0, __builtin_shufflevector(startCap, capRows, 0, 1, 4, 5), p.color[0]);
  put(1, __builtin_shufflevector(startCap, capRows, 2, 3, 6, 7), p.color[0]);
  put(2, __builtin_shufflevector(start, startRows, 0, 1, 4, 5), p.color[1]);
  put(3, __builtin_shufflevector(start, startRows, 2, 3, 6, 7), p.color[1]);
  put(4, __builtin_shufflevector(end, endRows, 0, 1, 4, 5), p.color[2]);
  put(5, __builtin_shufflevector(end, endRows, 2, 3, 6, 7), p.color[2]);
  put(6, __builtin_shufflevector(endCap, capRows, 0, 1, 4, 5), p.color[3]);
  put(7, __builtin_shufflevector(endCap, capRows, 2, 3, 6, 7), p.color[3]);
}

// A vertex slot of a batch: the colour word 0xRRGGBBAA and the position.
struct Slot {
  std::uint32_t color = 0;
  float x = 0, y = 0;
};

inline constexpr int kRingVertices = kglAA_VAR_size * kglAA_VAR_bufs;
inline constexpr int kTextureSlots = 8;
inline constexpr int kTextureSize = 128;

// The module's state. The process's serves one context and one caller at a time; a drawing in
// memory has one of its own on its thread (useState), so such drawings run side by side.
struct State {
  const GlAAFunctions* gl = nullptr;     // the captured context's calls
  const GlAAFunctions* table = nullptr;  // the calls this state always takes; null: the installed
  const void* context = nullptr;         // the context the texture names are of

  int32_t mode = 0;
  int32_t oldMode = -1;
  std::array<Slot, 4> v{};
  int vi = 0;
  int vp = 0;
  std::array<bool, 4> vc{};
  int vcl = 0;
  float alphaFix = 1;
  SizeState point;
  SizeState line;

  bool enableStipple = false;
  StippleState stipple;
  int32_t stippleIdx = 0;

  bool hasVAR = false;
  bool hasMIPGEN = false;
  bool hasCLIENTTEX = false;
  bool useMIPGEN = false;
  // The ring is batched through client arrays and glDrawElements, which copies the vertices at
  // the call, so it needs no driver extension.
  bool hasRing = false;
  bool useVAR = false;
  std::unique_ptr<Vertex[]> ring;
  std::unique_ptr<UnitColor[]> ringColors;  // parallel to `ring`
  std::unique_ptr<std::uint16_t[]> lineIndex;
  int ringI = 0;
  int ringIp = 0;
  int ringSkip = 0;
  int fence = 0;

  std::array<std::unique_ptr<std::uint8_t[]>, kTextureSlots> aaTex;
  std::array<GLuint, kTextureSlots> texture{};
};

// The state of the primitives on this thread: the one useState gave it, else the process's.
State& state();
// Makes `own` the state of the primitives on this thread (null: the process's again); answers
// the one it replaces.
State* useState(State* own);

// Takes over the context current on this thread and the installed table of calls. The calls go
// to whatever context is current: every caller draws in the context it captured with.
void capture();

// ln((i + 1) / 128) for i = 0 to 127.
const std::array<float, 128>& logtbl();

}  // namespace glAA
