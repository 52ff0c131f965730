/*
 * Checks the three-byte record code. Moves and record types are decoded through DST_Decode_DX,
 * DST_Decode_DY and DST_Decode_Type, and the same bytes go through the Stitch constructor, so the
 * two must agree. Encoding is compared byte for byte, and every move in range must survive
 * encoding and decoding. Moves and types outside the range must be clamped or turned into
 * stitches. Two smaller pieces are also checked: GetBit's handling of any bit position and
 * Stitch's raw three-byte string.
 */
#include <gtest/gtest.h>

#include <array>

#include "engine/DstCode.h"
#include "engine/Stitch.h"

namespace {

using Triple = std::array<uint8_t, 3>;

// Each bit of the code alone: its weight on X and on Y (byte3's type bits are left out).
struct BitCase {
  // byte is 0 to 2 and bit is 0 to 7 within it; x and y are the move that bit alone must decode
  // to.
  int byte, bit, x, y;
};
constexpr BitCase kBitTable[] = {
    {0, 0, 1, 0},  {0, 1, -1, 0},  {0, 2, 9, 0},   {0, 3, -9, 0},  {0, 4, 0, -9},
    {0, 5, 0, 9},  {0, 6, 0, -1},  {0, 7, 0, 1},   {1, 0, 3, 0},   {1, 1, -3, 0},
    {1, 2, 27, 0}, {1, 3, -27, 0}, {1, 4, 0, -27}, {1, 5, 0, 27},  {1, 6, 0, -3},
    {1, 7, 0, 3},  {2, 2, 81, 0},  {2, 3, -81, 0}, {2, 4, 0, -81}, {2, 5, 0, 81},
};

TEST(DstCode, EachBitAddsItsWeight) {
  for (const BitCase& c : kBitTable) {
    // Byte3 starts as 0x03, which decodes as a stitch with no move, so each axis's result is only
    // the weight of the one bit set.
    Triple bytes{0, 0, 0x03};
    bytes[c.byte] |= uint8_t(1u << c.bit);
    // Bytes are printed counted from 1, so the trace reads byte1 to byte3.
    SCOPED_TRACE(testing::Message() << "byte" << c.byte + 1 << " bit " << c.bit);
    EXPECT_EQ(DST_Decode_DX(bytes[0], bytes[1], bytes[2]), c.x);
    EXPECT_EQ(DST_Decode_DY(bytes[0], bytes[1], bytes[2]), c.y);
  }
}

struct DecodeCase {
  Triple bytes;
  int dx, dy, type;
};
// The type depends on byte3 alone, so rows that differ only in byte3 check the type bits.
constexpr DecodeCase kDecodeTable[] = {
    {{0x00, 0x00, 0xF3}, 0, 0, 3}, {{0x00, 0x00, 0x03}, 0, 0, 0},   {{0x00, 0x00, 0x00}, 0, 0, 4},
    {{0xFF, 0xFF, 0xFF}, 0, 0, 2}, {{0x00, 0x00, 0x13}, 0, -81, 0}, {{0x06, 0x42, 0x83}, 5, -3, 1},
    {{0x00, 0x00, 0xC3}, 0, 0, 2}, {{0x00, 0x00, 0x43}, 0, 0, 4},
};

TEST(DstCode, DecodesRecordsAndTypes) {
  for (const DecodeCase& c : kDecodeTable) {
    const auto [b1, b2, b3] = c.bytes;
    SCOPED_TRACE(testing::Message() << std::hex << int(b1) << " " << int(b2) << " " << int(b3));
    EXPECT_EQ(DST_Decode_DX(b1, b2, b3), c.dx);
    EXPECT_EQ(DST_Decode_DY(b1, b2, b3), c.dy);
    EXPECT_EQ(DST_Decode_Type(b3), c.type);
    // A Stitch built from the raw bytes takes no thread from them, so ThreadNumber stays 0.
    const Stitch s(b1, b2, b3);
    EXPECT_EQ(s.DX, c.dx);
    EXPECT_EQ(s.DY, c.dy);
    EXPECT_EQ(s.Type, c.type);
    EXPECT_EQ(s.ThreadNumber, 0);
  }
}

struct EncodeCase {
  int dx, dy, type;
  Triple bytes;
};
// An end record with a move (50, -70) encodes as the bare end bytes. Types 4 and -1 encode exactly
// as a zero-move stitch.
constexpr EncodeCase kEncodeTable[] = {
    {0, 0, 0, {0x00, 0x00, 0x03}},       {1, 1, 0, {0x81, 0x00, 0x03}},
    {-1, -1, 0, {0x42, 0x00, 0x03}},     {5, -3, 1, {0x06, 0x42, 0x83}},
    {40, 41, 2, {0x55, 0x55, 0xE3}},     {121, 121, 0, {0xA5, 0xA5, 0x27}},
    {-121, -121, 0, {0x5A, 0x5A, 0x1B}}, {50, -70, 3, {0x00, 0x00, 0xF3}},
    {0, 0, 4, {0x00, 0x00, 0x03}},       {0, 0, -1, {0x00, 0x00, 0x03}},
};

TEST(DstCode, EncodesRecords) {
  for (const EncodeCase& c : kEncodeTable) {
    SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy << ", type " << c.type);
    EXPECT_EQ(DST_Encode_Stitch(c.dx, c.dy, c.type), c.bytes);
  }
}

TEST(DstCode, EveryMoveInRangeRoundTrips) {
  // Four types times the 243 moves from -121 to 121; Y gets -v so both signs are covered on each
  // axis at once.
  for (int type = 0; type <= 3; ++type) {
    for (int v = -121; v <= 121; ++v) {
      const auto [b1, b2, b3] = DST_Encode_Stitch(v, -v, type);
      ASSERT_EQ(DST_Decode_Type(b3), type) << v;
      if (type == 3) continue;  // an end record carries no move
      ASSERT_EQ(DST_Decode_DX(b1, b2, b3), v);
      ASSERT_EQ(DST_Decode_DY(b1, b2, b3), -v);
    }
  }
}

TEST(DstCode, MovesBeyondRangeSaturateAndOtherTypesBecomeStitches) {
  struct Case {
    int in, out;
  };
  // 121 is the largest move either way; anything beyond it, the int32 extremes included, must
  // decode as plus or minus 121.
  for (const Case c : {Case{122, 121},
                       {200, 121},
                       {1000, 121},
                       {-200, -121},
                       {-122, -121},
                       {INT32_MAX, 121},
                       {INT32_MIN, -121}}) {
    const auto [b1, b2, b3] = DST_Encode_Stitch(c.in, c.in, 0);
    EXPECT_EQ(DST_Decode_DX(b1, b2, b3), c.out) << c.in;
    EXPECT_EQ(DST_Decode_DY(b1, b2, b3), c.out) << c.in;
  }
  // Types outside 0 to 3 must come back as type 0, a plain stitch.
  for (int type : {4, 5, 11, 12, -3})
    EXPECT_EQ(DST_Decode_Type(DST_Encode_Stitch(1, 1, type)[2]), 0);
}

TEST(DstCode, GetBitIsDefinedForEveryPosition) {
  struct Case {
    uint8_t byte;
    int position, bit;
  };
  // Positions are taken modulo 32, negatives included, and bits 8 to 31 read as 0. For example, 39
  // becomes 7 (bit 7 of 0x80, so 1), -25 becomes 7, -1 becomes 31, and INT32_MIN becomes 0.
  for (const Case c : {Case{0x80, 7, 1},
                       {0x80, 8, 0},
                       {0x80, 39, 1},
                       {0x80, 31, 0},
                       {0x01, 0, 1},
                       {0x01, 32, 1},
                       {0xFF, -1, 0},
                       {0xFF, -25, 1},
                       {0x80, INT32_MIN, 0}}) {
    EXPECT_EQ(GetBit(c.byte, c.position), c.bit) << int(c.byte) << " @ " << c.position;
  }
}

TEST(Stitch, AsDstGivesTheThreeRawBytes) {
  // The length 3 is needed because the bytes start with zeros, which a plain literal would end the
  // string at.
  EXPECT_EQ(Stitch().as_DST(), std::string("\x00\x00\x03", 3));
  Stitch s;
  s.DX = 5;
  s.DY = -3;
  s.Type = 1;
  EXPECT_EQ(s.as_DST(), "\x06\x42\x83");
  EXPECT_EQ(s.Operator_Convert(), s.as_DST());
  // An end record keeps DX and DY but writes only the end bytes.
  s.Type = 3;
  EXPECT_EQ(s.as_DST(), std::string("\x00\x00\xF3", 3));
}

}  // namespace
