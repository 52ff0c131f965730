#include "engine/SoftwareTexture.h"

#include <algorithm>
#include <cmath>

namespace glAA {

const float* SoftwareTarget::Texture::makeBlocks(int level) const {
  std::vector<float>& out = blocks[level];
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
