#pragma once

// The drawing in memory's textures and how a triangle samples them.
#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/SoftwareTarget.h"
#include "engine/SoftwareVectors.h"

namespace glAA::software {

// One level of a texture as a triangle samples it: its blocks (Texture::blocksOf), rows of
// width + 1 of them.
struct LevelView {
  const float* blocks = nullptr;
  int width = 1, height = 1, shift = 0;
  bool repeatS = true, repeatT = true;
  float widthF = 1, heightF = 1;  // the sides as the positions are scaled by them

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
    // The four blocks turned into the four texels' lanes, as two rounds of interleaving.
    const F4 low01 = __builtin_shufflevector(b[0], b[1], 0, 4, 1, 5);
    const F4 low23 = __builtin_shufflevector(b[2], b[3], 0, 4, 1, 5);
    const F4 high01 = __builtin_shufflevector(b[0], b[1], 2, 6, 3, 7);
    const F4 high23 = __builtin_shufflevector(b[2], b[3], 2, 6, 3, 7);
    t00 = __builtin_shufflevector(low01, low23, 0, 1, 4, 5);
    t10 = __builtin_shufflevector(low01, low23, 2, 3, 6, 7);
    t01 = __builtin_shufflevector(high01, high23, 0, 1, 4, 5);
    t11 = __builtin_shufflevector(high01, high23, 2, 3, 6, 7);
  }

  // The texture's values at the lanes' positions, the nearest texel or the four around each
  // blended, as the GL samples one level. A position too far out to place is taken as 0.
  // With `kCentred` false, texel i lies at i / width rather than at (i + 0.5) / width: a level
  // of nodes (see blendedLevels), which repeats.
  template <bool kLinear, bool kCentred = true>
  [[gnu::always_inline]] F4 sample(F4 s, F4 t) const {
    F4 x = s * widthF, y = t * heightF;
    if constexpr (kLinear && kCentred) x -= 0.5f, y -= 0.5f;
    const I4 magnitude = splat(0x7FFFFFFF);
    x = select((F4)((I4)x & magnitude) < splat(1e7f), x, splat(0.0f));
    y = select((F4)((I4)y & magnitude) < splat(1e7f), y, splat(0.0f));
    const I4 i = floorToInts(x), j = floorToInts(y);
    const I4 row = block(j, !kCentred || repeatT, height);
    const I4 index = (row << shift) + row + block(i, !kCentred || repeatS, width);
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

}  // namespace glAA::software

namespace glAA {

// A texture of 8-bit alpha values with its mipmap levels, all of power-of-two sides.
struct SoftwareTarget::Texture {
  static constexpr int kLevels = 16;
  // Moved, never copied: a copy's views would point into the original's blocks.
  Texture() = default;
  Texture(Texture&&) = default;
  Texture& operator=(Texture&&) = default;
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;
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
  const float* blocksOf(int level) const {
    const std::vector<float>& made = blocks[level];
    return made.empty() ? makeBlocks(level) : made.data();
  }
  const float* makeBlocks(int level) const;
  // Each level as a triangle samples it, made with its blocks (none where `blocks` is null).
  mutable std::array<software::LevelView, kLevels> views;
  // Two neighbouring levels blended at one weight, made where first asked for (blendedLevels):
  // the last few kept, each for its finer level and its weight in steps of 1 / kWeightSteps.
  static constexpr int kWeightSteps = 256;
  struct Blended {
    int first = -1, weight = -1;
    std::vector<float> blocks;
    software::LevelView view;
  };
  mutable std::array<Blended, 4> blended;
  mutable int nextBlended = 0;
  mutable int lastBlended = -1;  // the one last asked for, or -1
  // Forgets the blocks and views, after a change to the texels or the wrap.
  void changed() {
    for (std::vector<float>& b : blocks) b.clear();
    for (software::LevelView& v : views) v.blocks = nullptr;
    for (Blended& b : blended) b.first = -1;
    lastBlended = -1;
  }
};

}  // namespace glAA

namespace glAA::software {

using Texture = SoftwareTarget::Texture;

// A level's view, made once: every polygon asks for its levels'.
inline const LevelView& levelView(const Texture& t, int level) {
  LevelView& view = t.views[level];
  if (!view.blocks)
    view = {t.blocksOf(level),
            t.width[level],
            t.height[level],
            std::countr_zero(static_cast<unsigned>(t.width[level])),
            t.repeatS,
            t.repeatT,
            static_cast<float>(t.width[level]),
            static_cast<float>(t.height[level])};
  return view;
}

// The levels a triangle samples and how: one level, or two blended by `weight`.
struct LevelChoice {
  int first = 0, second = 0;
  float weight = 0;
  bool linear = true;
};

// The levels a triangle samples at level of detail `lod`, as the texture's filters say. Inline:
// every polygon asks.
[[gnu::always_inline]] inline LevelChoice chooseLevels(const Texture& t, float lod) {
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

// Linear sampling of two levels blended by a weight, as one level of nodes: the coarser level's
// texel centres lie halfway between the finer one's, so both blend bilinearly between nodes
// half a finer texel apart, and so does their blend. The node level's texel i lies at i / width
// (LevelView::sample with kCentred false). Null where the levels are not two such neighbours of
// a repeating texture, or the finer is over 16 texels a side; the weight is taken to the
// nearest 1 / Texture::kWeightSteps.
const LevelView* makeBlendedLevels(const Texture& t, const LevelChoice& levels);

// The weight's step, for a weight in [0, 1): the nearest, a half rounding up, from the whole
// number of half steps below it.
inline int weightStep(float weight) {
  const int halves = static_cast<int>(weight * (2 * Texture::kWeightSteps));
  return (halves + 1) / 2;
}

// Inline: every piece shorter than a pixel asks, mostly for the levels the last one had.
inline const LevelView* blendedLevels(const Texture& t, const LevelChoice& levels) {
  if (t.lastBlended >= 0 && levels.linear && levels.second == levels.first + 1) {
    const Texture::Blended& last = t.blended[static_cast<std::size_t>(t.lastBlended)];
    if (last.first == levels.first && last.weight == weightStep(levels.weight)) return &last.view;
  }
  return makeBlendedLevels(t, levels);
}

}  // namespace glAA::software
