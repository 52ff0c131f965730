#pragma once

#include <array>
#include <cstdint>

// The Tajima three-byte stitch code: moves in balanced ternary (weights 1, 3, 9, 27, 81, each
// with a + and a - bit) and the record type in byte3's bits 0, 1, 6 and 7.

// (byte >> (position mod 32)) & 1; 0 for positions 8 to 31.
int32_t GetBit(uint8_t byte, int32_t position);

int32_t DST_Decode_DX(uint8_t byte1, uint8_t byte2, uint8_t byte3);
int32_t DST_Decode_DY(uint8_t byte1, uint8_t byte2, uint8_t byte3);
// 3 end (0xF3), 1 jump, 2 colour change, 0 stitch, 4 anything else.
int32_t DST_Decode_Type(uint8_t byte3);

// The three bytes of one record, byte1 first. Moves beyond +-121 saturate; types other than
// 1, 2 and 3 encode as a normal stitch; type 3 is always 00 00 F3.
std::array<uint8_t, 3> DST_Encode_Stitch(int32_t dx, int32_t dy, int32_t type);
