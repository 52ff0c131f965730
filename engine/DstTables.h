#pragma once

#include <array>
#include <cstdint>

// Per-byte decoding tables of the DST code, built at compile time so that decoding a record is
// three lookups per axis.
namespace dst {

struct ByteMove {
  int16_t x = 0;
  int16_t y = 0;
  int16_t type = 0;  // only meaningful in the byte3 table
};

// Weights of bits 0..7 of one byte on each axis.
using BitWeights = std::array<int16_t, 8>;

constexpr int16_t typeOf(uint8_t byte3) {
  if (byte3 == 0xF3) return 3;
  switch (byte3 & 0xC3) {
    case 0x83:
      return 1;
    case 0xC3:
      return 2;
    case 0x03:
      return 0;
    default:
      return 4;
  }
}

constexpr std::array<ByteMove, 256> makeTable(BitWeights xs, BitWeights ys, bool withType) {
  std::array<ByteMove, 256> table{};
  for (int b = 0; b < 256; ++b) {
    ByteMove m;
    for (int bit = 0; bit < 8; ++bit) {
      if ((b >> bit) & 1) {
        m.x = int16_t(m.x + xs[bit]);
        m.y = int16_t(m.y + ys[bit]);
      }
    }
    if (withType) m.type = typeOf(uint8_t(b));
    table[b] = m;
  }
  return table;
}

inline constexpr auto kByte1 =
    makeTable({1, -1, 9, -9, 0, 0, 0, 0}, {0, 0, 0, 0, -9, 9, -1, 1}, false);
inline constexpr auto kByte2 =
    makeTable({3, -3, 27, -27, 0, 0, 0, 0}, {0, 0, 0, 0, -27, 27, -3, 3}, false);
inline constexpr auto kByte3 =
    makeTable({0, 0, 81, -81, 0, 0, 0, 0}, {0, 0, 0, 0, -81, 81, 0, 0}, true);

}  // namespace dst
