#pragma once

#include <cstdint>

// One decoded stitch record. Moves are in tenths of a millimetre, +X right, +Y up.
struct StitchData {
  int32_t dx = 0;
  int32_t dy = 0;
  int32_t type = 0;    // 0 stitch, 1 jump, 2 colour change, 3 end, 4 unrecognised, 5..11 kept codes
  int32_t thread = 0;  // needle number (DSZ, DSB) or -1 from a colour change on; 0 when never set
};
