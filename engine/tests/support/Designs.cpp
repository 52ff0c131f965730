/*
 * Replays the records from the origin, widening the extents to each running position and counting
 * type 2 records as colour changes. It then sets width and height in tenths, so a span of 0 to 200
 * gives 20.0, and the integer centre of the extents.
 */
#include "support/Designs.h"

#include <algorithm>

namespace designs {

EM_File design(const std::vector<StitchData>& records) {
  EM_File f;
  EM_Stitches& d = f.data;
  int32_t x = 0, y = 0, changes = 0;
  for (const StitchData& r : records) {
    x += r.dx;
    y += r.dy;
    d.posX = std::max(d.posX, x);
    d.posY = std::max(d.posY, y);
    d.negX = std::min(d.negX, x);
    d.negY = std::min(d.negY, y);
    if (r.type == 2) ++changes;
  }
  d.StitchList = records;
  d.StitchCount = static_cast<int32_t>(records.size());
  d.ColorCount = changes + 1;
  d.Width = (d.posX - d.negX) / 10.0;
  d.Height = (d.posY - d.negY) / 10.0;
  d.centreX = (d.posX + d.negX) / 2;
  d.centreY = (d.posY + d.negY) / 2;
  return f;
}

}  // namespace designs
