#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>

// How long one drawing of a design may take, shared by the application and the thumbnailer. The
// engine bounds every drawing by the pixels its stitches cover, whatever the machine; this time
// is the backstop behind it. A drawing past it ends and its design shows the fallback picture
// (the thumbnailer writes none).
namespace RenderBudget {

// For a picture of up to a megapixel (every tile, icon and thumbnail). Generous: the coverage
// bound ends a design too dense to draw long before, and a render thread that shares a busy
// machine (or runs under a sanitizer) must not give real designs the fallback picture.
inline constexpr std::chrono::milliseconds kTime{10000};
inline constexpr std::int64_t kPixelsPerTime = std::int64_t{1} << 20;

// A larger picture (the Inspector's) may take kTime for each kPixelsPerTime it has.
inline std::chrono::milliseconds timeFor(std::int32_t width, std::int32_t height) {
  const std::int64_t pixels = std::int64_t{std::max(width, 0)} * std::max(height, 0);
  return kTime * std::max<std::int64_t>(1, (pixels + kPixelsPerTime - 1) / kPixelsPerTime);
}

}  // namespace RenderBudget
