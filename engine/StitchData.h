#pragma once

#include <cstdint>

// One decoded stitch record. Moves are in tenths of a millimetre, +X right, +Y up.
struct StitchData {
  // The record types, by the numbers the engine's interface gives them (Stitch.Type). The codes
  // from firstControl to lastControl are further control codes, kept as read, which drawing
  // treats as moves; after firstControl, as after a jump or an unrecognised code, the next stitch
  // is a move too.
  enum Type : int32_t {
    stitch = 0,
    jump = 1,
    colorChange = 2,
    end = 3,
    unrecognised = 4,
    firstControl = 5,
    lastControl = 11,
  };

  int32_t dx = 0;
  int32_t dy = 0;
  int32_t type = stitch;  // a Type
  int32_t thread = 0;  // needle number (DSZ, DSB) or -1 from a colour change on; 0 when never set
};
