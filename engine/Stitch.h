#pragma once

#include <cstdint>
#include <string>

#include "engine/StitchData.h"

// One stitch record as an object, with its three-byte DST form.
class Stitch {
 public:
  Stitch() = default;
  // Decodes one DST record; ThreadNumber stays 0.
  Stitch(uint8_t byte1, uint8_t byte2, uint8_t byte3);
  // Copies a decoded record.
  explicit Stitch(const StitchData& record);

  // The record's three DST bytes, byte1 first (they may be zero bytes).
  std::string as_DST() const;
  std::string Operator_Convert() const { return as_DST(); }

  int32_t DX = 0;
  int32_t DY = 0;
  int32_t Type = 4;
  int32_t ThreadNumber = 0;
};
