/*
 * Packs three channels into a Color after clamping each one, so RGB(300, -5, 128) gives &cFF0080.
 */
#include "runtime/core/Color.h"

#include <algorithm>

namespace rt {

Color RGB(int red, int green, int blue) noexcept {
  auto channel = [](int v) { return static_cast<std::uint32_t>(std::clamp(v, 0, 255)); };
  return Color(channel(red) << 16 | channel(green) << 8 | channel(blue));
}

}  // namespace rt
