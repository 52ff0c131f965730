#pragma once

#include <array>
#include <cstdint>

// Antialiased points and lines: every point becomes one quad and every line segment three
// (round start cap, body, round end cap) that sample a radial alpha falloff texture, so that
// blending gives smooth edges at any width and position. The interface mirrors OpenGL's
// immediate mode. The caller sets up texturing with the falloff texture bound, a texture matrix
// scaling s and t by 1/128, source-alpha blending and a projection in pixels.
namespace glAA {

inline constexpr int32_t kglAA_phf = 32;               // texture border of width 1, in texels
inline constexpr int32_t kglAA_VAR_size = 4096;        // vertices per sub-buffer of the ring
inline constexpr int32_t kglAA_VAR_bufs = 16;          // sub-buffers in the ring
inline constexpr int32_t kGLAA_VERTEX_ARRAY = 0x851D;  // capability: batching through the ring
inline constexpr int32_t kGLAA_LINE_STIPPLE = 0x0B24;

void glAAInit();
void glAAExit();
void glAABegin(int32_t mode);
void glAAEnd();
void glAAFlush();
void glAAEnable(int32_t cap);
void glAADisable(int32_t cap);
void glAAPointSize(float size);
void glAALineWidth(float width);
void glAALineStipple(int32_t factor, int32_t pattern);
void glAALineStipplePhase(float factor, int32_t pattern, float phase);
void glAAColor3f(float r, float g, float b);
void glAAColor4f(float r, float g, float b, float a);
void glAAColor1ui(int32_t c);
// trunc(255 v) as one colour byte; values outside 0..1 keep only the channel's own 8 bits, so
// they never spill into the neighbouring channel.
inline std::uint32_t glAAColorByte(float v) {
  const float scaled = 255 * v;
  if (!(scaled > -2147483648.0f && scaled < 2147483648.0f)) return 0;
  return static_cast<std::uint32_t>(static_cast<int32_t>(scaled)) & 0xFF;
}
// The colour word glAAColor4f would set (0xRRGGBBAA), for glAAColor1ui and glAALine.
inline int32_t glAAColorWord(float r, float g, float b, float a) {
  return static_cast<int32_t>(glAAColorByte(r) << 24 | glAAColorByte(g) << 16 |
                              glAAColorByte(b) << 8 | glAAColorByte(a));
}
void glAAVertex2f(float x, float y);
// Between glAABegin(1) and glAAEnd with no vertex pending, one line from (x0, y0) in the colour
// word c0 to (x1, y1) in c1: what glAAColor1ui(c0), glAAVertex2f(x0, y0), glAAColor1ui(c1),
// glAAVertex2f(x1, y1) draw, and the state they leave; otherwise those four calls.
void glAALine(float x0, float y0, int32_t c0, float x1, float y1, int32_t c1);

// The quads' extent for a point size or line width: the width as given, the whole number of
// pixels the quads cover (maxr) and the texture border in texels.
struct SizeState {
  float size = 1;
  float maxr = 1;
  float border = 32;
};
SizeState sizeFor(float w);

// A compiled stipple pattern: signed runs in pixels (positive drawn, negative gap).
struct StippleState {
  std::array<float, 16> runs{};
  int32_t count = 1;
  float phase = 0;
};
StippleState compileStipple(float factor, int32_t pattern, float phase);

}  // namespace glAA
