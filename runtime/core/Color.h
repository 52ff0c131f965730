#pragma once

#include <cstdint>

namespace rt {

// A colour as the runtime writes it, &cRRGGBB: red in bits 16-23, green in 8-15, blue in 0-7.
// The highest byte is carried along unchanged and is not used by drawing.
class Color {
 public:
  constexpr Color() noexcept = default;
  constexpr explicit Color(std::uint32_t value) noexcept : value_(value) {}

  constexpr std::uint32_t Value() const noexcept { return value_; }
  constexpr int Red() const noexcept { return static_cast<int>((value_ >> 16) & 0xFF); }
  constexpr int Green() const noexcept { return static_cast<int>((value_ >> 8) & 0xFF); }
  constexpr int Blue() const noexcept { return static_cast<int>(value_ & 0xFF); }

  constexpr bool operator==(const Color&) const noexcept = default;

 private:
  std::uint32_t value_ = 0;
};

// A colour from its three channels, each held to 0..255.
Color RGB(int red, int green, int blue) noexcept;

}  // namespace rt
