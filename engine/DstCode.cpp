/*
 * Converts between DST records and moves: decoding adds one table entry per byte, and encoding
 * picks balanced-ternary digits for each axis, largest weight first.
 */
#include "engine/DstCode.h"

#include "engine/DstTables.h"
#include "engine/StitchData.h"

int32_t GetBit(uint8_t byte, int32_t position) {
  // Masking the shift keeps every position defined, negative ones included.
  return (byte >> (static_cast<uint32_t>(position) & 31u)) & 1;
}

int32_t DST_Decode_DX(uint8_t byte1, uint8_t byte2, uint8_t byte3) {
  return dst::kByte1[byte1].x + dst::kByte2[byte2].x + dst::kByte3[byte3].x;
}

int32_t DST_Decode_DY(uint8_t byte1, uint8_t byte2, uint8_t byte3) {
  return dst::kByte1[byte1].y + dst::kByte2[byte2].y + dst::kByte3[byte3].y;
}

int32_t DST_Decode_Type(uint8_t byte3) {
  return dst::kByte3[byte3].type;
}

namespace {

struct Weight {
  int32_t value;
  int byte;  // 0, 1 or 2
  uint8_t plusBit;
  uint8_t minusBit;
};

// Largest weight first; each weight is used at most once.
constexpr Weight kXWeights[] = {
    {81, 2, 2, 3}, {27, 1, 2, 3}, {9, 0, 2, 3}, {3, 1, 0, 1}, {1, 0, 0, 1}};
constexpr Weight kYWeights[] = {
    {81, 2, 5, 4}, {27, 1, 5, 4}, {9, 0, 5, 4}, {3, 1, 7, 6}, {1, 0, 7, 6}};

// Takes a weight when what is left lies more than half of it from zero. For 5: 9 is taken (5 > 4),
// leaving -4; then -3 (-4 < -1), leaving -1; then -1, so 5 = 9 - 3 - 1.
void encodeAxis(int32_t v, const Weight (&weights)[5], std::array<uint8_t, 3>& bytes) {
  for (const Weight& w : weights) {
    const int32_t half = w.value / 2;  // 40, 13, 4, 1, 0
    if (v > half) {
      bytes[w.byte] |= uint8_t(1u << w.plusBit);
      v -= w.value;
    }
    if (v < -half) {
      bytes[w.byte] |= uint8_t(1u << w.minusBit);
      v += w.value;
    }
  }
}

}  // namespace

std::array<uint8_t, 3> DST_Encode_Stitch(int32_t dx, int32_t dy, int32_t type) {
  if (type == StitchData::end) return {0x00, 0x00, 0xF3};
  std::array<uint8_t, 3> bytes{};
  encodeAxis(dx, kXWeights, bytes);
  encodeAxis(dy, kYWeights, bytes);
  // Bits 0 and 1 are set in every record; bit 7 adds a jump, and bits 6 and 7 a colour change, the
  // patterns typeOf reads back.
  bytes[2] |= type == StitchData::jump ? 0x83 : type == StitchData::colorChange ? 0xC3 : 0x03;
  return bytes;
}
