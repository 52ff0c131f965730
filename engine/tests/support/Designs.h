#pragma once

#include <vector>

#include "engine/EM_File.h"
#include "engine/StitchData.h"

// Designs built straight from records, for the drawing tests.
namespace designs {

// A design of the given records with counts, extents and centre as a reader leaves them.
EM_File design(const std::vector<StitchData>& records);

inline StitchData stitch(int dx, int dy) {
  return {dx, dy, 0, 0};
}
inline StitchData jump(int dx, int dy) {
  return {dx, dy, 1, 0};
}
inline StitchData change(int dx = 0, int dy = 0) {
  return {dx, dy, 2, 0};
}

}  // namespace designs
