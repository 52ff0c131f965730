/*
 * Copies pixel rows into a packed bitmap and scales a bitmap to fit a side. Scaling is separable:
 * axisTaps works out, for each target column and each target row, which source pixels contribute
 * and with what weight. scaledToFit then multiplies a row weight by a column weight for each
 * source pixel and sums all four channels alike.
 */
#include "os/NSBitmapImageRep.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace os {

namespace {

// The source samples and weights that make one target coordinate, for one axis.
using Taps = std::vector<std::pair<int, float>>;

std::vector<Taps> axisTaps(int from, int to) {
  std::vector<Taps> taps(static_cast<std::size_t>(to));
  // Source pixels per target pixel: 400 to 100 gives 4, and 50 to 100 gives 0.5.
  const double scale = double(from) / to;
  for (int i = 0; i < to; ++i) {
    Taps& t = taps[static_cast<std::size_t>(i)];
    if (scale >= 1) {
      // Shrinking: each source pixel weighs by how much of it the target pixel covers.
      const double start = i * scale, end = (i + 1) * scale;
      for (int s = int(start); s < std::min<double>(end, from); ++s) {
        // With scale 1.5, target pixel 1 spans 1.5 to 3, so source 1 covers 0.5 and source 2
        // covers 1, weighted 1/3 and 2/3.
        const double cover = std::min<double>(s + 1, end) - std::max<double>(s, start);
        if (cover > 0) t.emplace_back(s, float(cover / scale));
      }
    } else {
      // Growing: linear between the two nearest source pixel centres.
      const double centre = std::clamp((i + 0.5) * scale - 0.5, 0.0, double(from - 1));
      const int s = int(centre);
      const float f = float(centre - s);
      t.emplace_back(s, 1 - f);
      if (s + 1 < from) t.emplace_back(s + 1, f);
    }
  }
  return taps;
}

}  // namespace

NSBitmapImageRep::NSBitmapImageRep(int width, int height)
    : width_(width), height_(height), pixels_(std::size_t(width) * std::size_t(height) * 4) {}

std::shared_ptr<NSBitmapImageRep> NSBitmapImageRep::initWithCGImage(const std::uint8_t* pixels,
                                                                    int width, int height,
                                                                    int rowBytes) {
  // Each source row must hold four bytes for every pixel, or the copy below would read past it.
  if (!pixels || width <= 0 || height <= 0 || rowBytes < width * 4) return nullptr;
  std::shared_ptr<NSBitmapImageRep> rep(new NSBitmapImageRep(width, height));
  const std::size_t row = std::size_t(width) * 4;
  // Copies row by row because the source may pad its rows out to rowBytes, while this bitmap packs
  // them.
  for (int y = 0; y < height; ++y)
    std::memcpy(rep->pixels_.data() + row * std::size_t(y),
                pixels + std::size_t(rowBytes) * std::size_t(y), row);
  return rep;
}

std::shared_ptr<NSBitmapImageRep> NSBitmapImageRep::scaledToFit(int side) const {
  const bool wide = width_ >= height_;
  // The shorter side keeps the ratio, rounded and at least one: 300 by 100 fitted to 64 gives 64
  // by 21.
  const int width = wide ? side : std::max(1, int(std::lround(double(width_) * side / height_)));
  const int height = wide ? std::max(1, int(std::lround(double(height_) * side / width_))) : side;
  std::shared_ptr<NSBitmapImageRep> rep(new NSBitmapImageRep(width, height));
  const std::vector<Taps> across = axisTaps(width_, width), down = axisTaps(height_, height);
  std::uint8_t* out = rep->pixels_.data();
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      float sum[4] = {0, 0, 0, 0};
      for (const auto& [sy, wy] : down[std::size_t(y)]) {
        for (const auto& [sx, wx] : across[std::size_t(x)]) {
          const std::uint8_t* p =
              &pixels_[(std::size_t(sy) * std::size_t(width_) + std::size_t(sx)) * 4];
          for (int c = 0; c < 4; ++c) sum[c] += wy * wx * p[c];
        }
      }
      // A target pixel's weights sum to about one, so the clamp only trims rounding that falls
      // outside 0 to 255.
      for (int c = 0; c < 4; ++c) *out++ = std::uint8_t(std::clamp(std::lround(sum[c]), 0L, 255L));
    }
  }
  return rep;
}

}  // namespace os
