#include "engine/SoftwareTexture.h"

#include <algorithm>
#include <cmath>

namespace glAA {

namespace software {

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

}  // namespace software

const float* SoftwareTarget::Texture::blocksOf(int level) const {
  std::vector<float>& out = blocks[level];
  if (!out.empty()) return out.data();
  const std::array<float, 256>& unit = software::unitFloats();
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

}  // namespace glAA
