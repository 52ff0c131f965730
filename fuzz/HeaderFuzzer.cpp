// Parses the input as a DST text header and checks the fields against each other.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/DST_Header.h"
#include "engine/FileStream.h"

namespace {

void check(bool holds) {
  if (!holds) std::abort();
}

bool isSpace(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const auto stream = FileStream::overBytes({data, size});
  const DST_Header h(stream.get());
  check(h.Error == 0);
  // The label: at most its field's 16 bytes, no zero byte, no white space at either end.
  check(h.Name.size() <= 16 && std::strlen(h.Name.c_str()) == h.Name.size());
  check(h.Name.empty() || (!isSpace(h.Name.front()) && !isSpace(h.Name.back())));
  // Extents: the -X and -Y fields are stored negated, the sizes are their spans.
  check(h.Width == (h.posX - h.negX) / 10.0 && h.Height == (h.posY - h.negY) / 10.0);
  check(h.ColorCount >= -99 + 1 && h.ColorCount <= 999 + 1);
  // Reading again gives the same header.
  const DST_Header again(stream.get());
  check(again.Name == h.Name && again.StitchCount == h.StitchCount &&
        again.ColorCount == h.ColorCount && again.AX == h.AX && again.AY == h.AY);
  return 0;
}
