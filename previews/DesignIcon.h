#pragma once

#include <array>
#include <cmath>
#include <cstdint>

// What a design's icon is, shared by the application (the palette of every picture, Save
// Preview's icon, which designs are shown) and the thumbnailer, so that a design has one icon
// whoever draws it.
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

// What a design file's header says, as the engine reads it: its error code, its size in
// millimetres, its stitch count and its extents in tenths of a millimetre (negX and negY are the
// -X and -Y fields negated).
struct HeaderFacts {
  std::int32_t error = 0;
  double width = 0, height = 0;
  std::int32_t stitches = 0;
  std::int32_t negX = 0, negY = 0, posX = 0, posY = 0;
};

// Whether the design is shown, and so gets an icon: a header read, a box that is not empty,
// stitches, and each extent on its own side of the centre. A design may start at its left or
// bottom edge (an extent of 0); a width and height above 0 then leave one side of each axis
// above 0.
inline bool showable(const HeaderFacts& h) {
  return h.error == 0 && h.height > 0 && h.width > 0 && h.stitches > 0 && h.negX <= 0 &&
         h.negY <= 0 && h.posX >= 0 && h.posY >= 0;
}

}  // namespace DesignIcon
