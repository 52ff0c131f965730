// Reads the input as a design with every format code of one reader family, from memory, and
// checks what every read must hold: counts, sections, extents and centre agree with the records.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <numeric>

#include "engine/EM_File.h"
#include "engine/FileStream.h"

// The format codes of the target's reader family, each target's own (fuzz/CMakeLists.txt writes
// them), so that this file is compiled once for every family.
extern const int32_t kFormats[];
extern const std::size_t kFormatCount;

namespace {

void check(bool holds) {
  if (!holds) std::abort();
}

int32_t wrapped(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

void checkDesign(const EM_File& f) {
  const EM_Stitches& d = f.data;
  if (f.Header) check(f.Header->Error == 0);
  // A file too short for its format's start, or too large to hold, is refused with nothing read.
  if (d.Error == 1 || d.Error == 3) {
    check(d.StitchCount == 0 && d.StitchList.empty() && d.ColorCount == 0);
    return;
  }
  check(d.Error == 0);
  check(d.StitchCount >= 0 && static_cast<std::size_t>(d.StitchCount) == d.StitchList.size());
  check(d.StitchCountsByThread != nullptr);
  const std::vector<int32_t>& sections = *d.StitchCountsByThread;
  check(std::accumulate(sections.begin(), sections.end(), int64_t{0}) == d.StitchCount);
  int32_t changes = 0, x = 0, y = 0, posX = 0, posY = 0, negX = 0, negY = 0;
  for (const StitchData& r : d.StitchList) {
    changes += r.type == 2;
    check(r.type >= 0 && r.type <= 11);
    x = wrapped(x, r.dx);
    y = wrapped(y, r.dy);
    posX = std::max(posX, x), posY = std::max(posY, y);
    negX = std::min(negX, x), negY = std::min(negY, y);
  }
  check(d.ColorCount == changes + 1);
  check(sections.size() == static_cast<std::size_t>(changes) + 1);
  check(d.posX == posX && d.posY == posY && d.negX == negX && d.negY == negY);
  check(d.Width == (double(posX) - negX) / 10.0 && d.Height == (double(posY) - negY) / 10.0);
  check(d.centreX == (posX + negX) / 2 && d.centreY == (posY + negY) / 2);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const auto stream = FileStream::overBytes({data, size});
  for (std::size_t i = 0; i < kFormatCount; ++i) {
    checkDesign(EM_File::fromStream(stream.get(), kFormats[i]));
  }
  return 0;
}
