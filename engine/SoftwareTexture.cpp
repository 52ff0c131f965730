/*
 * Converts a texture's 8-bit levels into float blocks of two by two neighbouring texels, and
 * builds cached blended levels. A blended level is two neighbouring mipmap levels mixed at one
 * weight step, stored as one repeating level of nodes twice as fine as the finer level. Both kinds
 * of result are kept in the texture's mutable caches until changed() clears them.
 */
#include "engine/SoftwareTexture.h"

#include <algorithm>
#include <cmath>

namespace glAA {

const float* SoftwareTarget::Texture::makeBlocks(int level) const {
  std::vector<float>& out = blocks[level];
  const std::array<float, 256>& unit = software::unitFloats();
  const int w = width[level], h = height[level];
  const std::uint8_t* from = texels[level].data();
  // Sides are powers of two, so masking with size - 1 wraps: with size 8, i = -1 gives 7, while
  // clamping gives 0.
  const auto wrap = [](int i, bool repeat, int size) {
    return repeat ? i & (size - 1) : std::clamp(i, 0, size - 1);
  };
  // Block p spans columns p - 1 and p, so p runs from 0 to w. A 4 by 4 level has 25 blocks, which
  // is 100 floats.
  out.resize(4 * static_cast<std::size_t>(w + 1) * static_cast<std::size_t>(h + 1));
  float* block = out.data();
  for (int q = 0; q <= h; ++q) {
    const int j0 = wrap(q - 1, repeatT, h), j1 = wrap(q, repeatT, h);
    for (int p = 0; p <= w; ++p, block += 4) {
      const int i0 = wrap(p - 1, repeatS, w), i1 = wrap(p, repeatS, w);
      // The order upper left, upper right, lower left, lower right is what blocksAt unpacks as
      // t00, t10, t01 and t11.
      block[0] = unit[from[j0 * w + i0]];
      block[1] = unit[from[j0 * w + i1]];
      block[2] = unit[from[j1 * w + i0]];
      block[3] = unit[from[j1 * w + i1]];
    }
  }
  return out.data();
}

}  // namespace glAA

namespace glAA::software {

const LevelView* makeBlendedLevels(const Texture& t, const LevelChoice& levels) {
  const int first = levels.first, second = levels.second;
  // Only linear blending of a level with the next one, on a texture that repeats both ways,
  // qualifies. second >= t.levels rejects a coarser level that is not defined.
  if (!levels.linear || !t.repeatS || !t.repeatT || second != first + 1 || second >= t.levels)
    return nullptr;
  const int w = t.width[first], h = t.height[first];
  constexpr int kLargest = 16;
  if (w > kLargest || h > kLargest || t.width[second] != std::max(1, w / 2) ||
      t.height[second] != std::max(1, h / 2))
    return nullptr;
  // The weight is quantised: 0.3 gives 153 half steps, then step 77, so share = 77 / 256.
  const int weight = weightStep(levels.weight);
  // On a cache hit, lastBlended records the slot so that blendedLevels' fast path finds it next
  // time.
  for (std::size_t i = 0; i < t.blended.size(); ++i)
    if (t.blended[i].first == first && t.blended[i].weight == weight) {
      t.lastBlended = static_cast<int>(i);
      return &t.blended[i].view;
    }
  // On a miss, the slots are reused round-robin, so the one made longest ago is overwritten.
  t.lastBlended = t.nextBlended;
  Texture::Blended& made = t.blended[static_cast<std::size_t>(t.nextBlended)];
  t.nextBlended = (t.nextBlended + 1) % static_cast<int>(t.blended.size());
  const LevelView& fine = levelView(t, first);
  const LevelView& coarse = levelView(t, second);
  const float share = static_cast<float>(weight) / Texture::kWeightSteps;
  // The nodes, then their blocks as Texture::makeBlocks makes a level's.
  const int nw = 2 * w, nh = 2 * h;
  // Nodes are half a fine texel apart. An 8 by 8 fine level gives 16 by 16 nodes, with node i at i
  // / 16.
  std::vector<float> nodes(static_cast<std::size_t>(nw) * static_cast<std::size_t>(nh));
  for (int j = 0; j < nh; ++j)
    for (int i = 0; i < nw; ++i) {
      const F4 s = splat(static_cast<float>(i) / static_cast<float>(nw));
      const F4 u = splat(static_cast<float>(j) / static_cast<float>(nh));
      // Both levels are sampled centred and bilinearly. Every lane holds the same position, so
      // only lane 0 is read.
      const float a = fine.sample<true>(s, u)[0], b = coarse.sample<true>(s, u)[0];
      nodes[static_cast<std::size_t>(j) * nw + i] = a + (b - a) * share;
    }
  made.blocks.resize(4 * static_cast<std::size_t>(nw + 1) * static_cast<std::size_t>(nh + 1));
  float* block = made.blocks.data();
  for (int q = 0; q <= nh; ++q) {
    // nw and nh are powers of two, so the mask wraps: row q = 0 pairs row nh - 1 with row 0.
    const int j0 = (q - 1) & (nh - 1), j1 = q & (nh - 1);
    for (int p = 0; p <= nw; ++p, block += 4) {
      const int i0 = (p - 1) & (nw - 1), i1 = p & (nw - 1);
      block[0] = nodes[static_cast<std::size_t>(j0) * nw + i0];
      block[1] = nodes[static_cast<std::size_t>(j0) * nw + i1];
      block[2] = nodes[static_cast<std::size_t>(j1) * nw + i0];
      block[3] = nodes[static_cast<std::size_t>(j1) * nw + i1];
    }
  }
  // shift is log2 of nw, so sample's (row << shift) + row steps over rows of nw + 1 blocks.
  made.view = {made.blocks.data(),
               nw,
               nh,
               std::countr_zero(static_cast<unsigned>(nw)),
               true,
               true,
               static_cast<float>(nw),
               static_cast<float>(nh)};
  // first and weight are the slot's key for later lookups.
  made.first = first;
  made.weight = weight;
  return &made.view;
}

}  // namespace glAA::software
