/*
 * Builds Stitch records either by decoding three DST bytes with the DstCode functions or by
 * copying a StitchData, and encodes DX, DY and Type back to three bytes.
 */
#include "engine/Stitch.h"

#include "engine/DstCode.h"

Stitch::Stitch(uint8_t byte1, uint8_t byte2, uint8_t byte3)
    : DX(DST_Decode_DX(byte1, byte2, byte3)),
      DY(DST_Decode_DY(byte1, byte2, byte3)),
      Type(DST_Decode_Type(byte3)) {}

Stitch::Stitch(const StitchData& record)
    : DX(record.dx), DY(record.dy), Type(record.type), ThreadNumber(record.thread) {}

std::string Stitch::as_DST() const {
  const auto bytes = DST_Encode_Stitch(DX, DY, Type);
  return std::string(bytes.begin(), bytes.end());
}
