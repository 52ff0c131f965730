#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/StitchData.h"

// Asked by a long read between batches of records: true when it is to end now (no longer
// wanted, or past its time).
using ReadStop = bool (*)();

// Everything a stitch-file reader fills in. Fields never written stay zero.
struct EM_Stitches {
  std::vector<StitchData> StitchList;  // the records in file order
  int32_t StitchCount = 0;             // records read, all types
  int32_t ColorCount = 0;              // colour changes + 1 after a completed read, else 0
  double Height = 0;                   // (posY - negY) / 10, millimetres
  double Width = 0;                    // (posX - negX) / 10, millimetres
  int32_t posX = 0;                    // extents of the running position, 0.1 mm; they
  int32_t posY = 0;                    // always include the origin
  int32_t negX = 0;
  int32_t negY = 0;
  int32_t centreX = 0;  // (posX + negX) / 2, truncated toward zero
  int32_t centreY = 0;  // (posY + negY) / 2, truncated toward zero
  int32_t Error = 0;    // 0 read or nothing attempted, 1 reading failed, 2 the file did not open,
                        // 3 too large to hold (more records than may be held)
  // Records per thread section: [0] before the first colour change, [k] the k-th change and the
  // records after it. Null when no reader got past opening the file. Shared so that a caller of
  // GetStitchCountsByThread holds the design's own array.
  std::shared_ptr<std::vector<int32_t>> StitchCountsByThread;
};
