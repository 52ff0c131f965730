#pragma once

#include <array>
#include <cmath>
#include <cstdint>

// What a design's icon is, shared by the application (the palette of every picture, Save
// Preview's icon) and the thumbnailer, so that a design has one icon whoever draws it.
namespace DesignIcon {

// The fifteen thread colours designs are drawn in, as &hRRGGBB; the design's n-th thread takes
// entry n modulo 15.
inline constexpr std::array<std::uint32_t, 15> kThreadColors = {
    0x0000B4, 0xFF0000, 0x276666, 0xFF9933, 0x002878, 0x00CC00, 0x00FFFF, 0x7D0099,
    0xFFF033, 0x004933, 0x990099, 0x1F1F1F, 0x005796, 0x6A3A33, 0xF4BCAC,
};

// Entry index modulo 15, towards minus infinity, so every integer gives a colour.
inline std::uint32_t threadColor(std::int32_t index) {
  const double n = static_cast<double>(index);
  return kThreadColors[static_cast<std::size_t>(n - std::floor(n / 15) * 15)];
}

// The icon is square, the design centred in it, on a background the engine draws fully
// transparent (the runtime's colour with its highest byte FF), so the icon sits on any theme.
inline constexpr std::uint32_t kBackground = 0xFFFFFFFF;
// Save Preview's icon is drawn at the size file managers ask for first (the normal thumbnail).
inline constexpr std::int32_t kSide = 128;

}  // namespace DesignIcon
