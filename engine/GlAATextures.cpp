#include "engine/GlAATextures.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "engine/GlAAState.h"

namespace glAA {

namespace {

constexpr int kDiscRadius = 31;
constexpr int kMaxLevel = 6;     // the 2 x 2 level; the 1 x 1 level is not used
constexpr int kMipfixLevel = 5;  // the 4 x 4 level

struct Profile {
  float falloff;
  float B;
  float K;

  float at(float r) const {
    if (falloff == 0) return 1;
    const float q = logtbl()[static_cast<std::size_t>(4 * r)];
    if (falloff > 0) return 1 - std::exp(q / falloff);
    if (r < B) return 1;
    const float exponent = q * K / (r / 32 - 1 - falloff);
    return 1 - static_cast<float>(std::exp(static_cast<double>(exponent)));
  }
};

// Writes `value` at the eight mirror positions of the offset pair (a, b).
void mirror(std::uint8_t* image, int a, int b, std::uint8_t value) {
  const int rowsA[2] = {95 - a, 96 + a}, rowsB[2] = {95 - b, 96 + b};
  for (int ra : rowsA)
    for (int rb : rowsB) {
      image[ra * kTextureSize + rb] = value;
      image[rb * kTextureSize + ra] = value;
    }
}

// An alpha value already scaled to 0..255 as a byte. A steep negative falloff or one that is
// not a number gives values outside that range, which an 8-bit channel cannot take.
std::uint8_t alphaByte(float scaled) {
  if (!(scaled > 0)) return 0;
  return static_cast<std::uint8_t>(std::min(scaled, 255.0f));
}

float distance(int a, int b) {
  return std::sqrt(static_cast<float>(a * a + b * b));
}

void setFilters(const GlAAFunctions& gl, float alias) {
  // The thresholds are single-precision like the argument, so an alias of exactly 0.33 or 0.66
  // stays in the lower band.
  GLint mag = GL_LINEAR, min = GL_LINEAR_MIPMAP_LINEAR;
  if (alias > 0.66f) {
    mag = min = GL_NEAREST;
  } else if (alias > 0.33f) {
    min = GL_LINEAR_MIPMAP_NEAREST;
  }
  gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
  gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
}

// The smallest levels covering the disc's quadrant get one flat average instead of what the
// box filter makes of the disc's edge.
void fixSmallestLevels(const GlAAFunctions& gl, const std::uint8_t* image) {
  const int sum = image[96 * kTextureSize + 70] + image[96 * kTextureSize + 86];
  std::uint8_t mipfix[4];
  std::memset(mipfix, sum / 2, sizeof mipfix);
  gl.texSubImage2D(GL_TEXTURE_2D, kMipfixLevel, 2, 2, 2, 2, GL_ALPHA, GL_UNSIGNED_BYTE, mipfix);
  gl.texSubImage2D(GL_TEXTURE_2D, kMaxLevel, 1, 1, 1, 1, GL_ALPHA, GL_UNSIGNED_BYTE, mipfix);
}

}  // namespace

void computeFalloffDisc(float falloff, std::uint8_t* image) {
  const Profile f{falloff, 32 * (1 + falloff), 1 + 0.9f * falloff};
  int D = kDiscRadius;
  float p = 0;
  for (int l = 0; l < D; ++l) {
    const float G = std::sqrt(static_cast<float>(kDiscRadius * kDiscRadius - l * l));
    const float frac = std::ceil(G) - G;
    if (p > frac) --D;
    for (int b = l; b < D; ++b) mirror(image, l, b, alphaByte(255 * f.at(distance(l, b))));
    mirror(image, l, D, alphaByte(255 * f.at(distance(l, D)) * (1 - frac)));
    p = frac;
  }
}

bool introspectMIPGEN() {
  return false;
}

GLuint glAA_texture(int32_t id) {
  if (static_cast<std::uint32_t>(id) >= kTextureSlots) return 0;
  return state().texture[id];
}

void glAAGenerateAATex(float falloff, int32_t id, float alias) {
  if (static_cast<std::uint32_t>(id) >= kTextureSlots) return;
  State& s = state();
  auto& image = s.aaTex[id];
  if (!image) {
    image.reset(new (std::nothrow) std::uint8_t[kTextureSize * kTextureSize]());
    if (!image) return;
  }
  computeFalloffDisc(falloff, image.get());

  capture();
  const GlAAFunctions& gl = *s.gl;
  gl.pixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (s.texture[id] == 0) gl.genTextures(1, &s.texture[id]);
  gl.bindTexture(GL_TEXTURE_2D, s.texture[id]);
  // Set on every build: a name kept from an earlier context names a fresh texture object in a
  // new one, which must not fall back to the defaults.
  gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, kMaxLevel);
  gl.build2DMipmaps(GL_TEXTURE_2D, GL_ALPHA, kTextureSize, kTextureSize, GL_ALPHA, GL_UNSIGNED_BYTE,
                    image.get());
  setFilters(gl, alias);
  fixSmallestLevels(gl, image.get());
}

}  // namespace glAA
