// Reads the input as a design (as a DST file, or where that reads none, as an EXP one) and draws
// it in memory, as the thumbnailer does, at two small sizes, each with and without the search
// for hidden stitches: whether it is drawn must not depend on the size, and leaving out what
// later stitches hide must change nothing that shows, within the tests' tolerance
// (engine/tests/dense_drawing_test.cpp).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/EM_File.h"
#include "engine/FileStream.h"
#include "engine/MemoryDrawing.h"
#include "engine/PreviewPicture.h"

namespace {

void check(bool holds) {
  if (!holds) std::abort();
}

// More records than this are left alone: each run is to stay short.
constexpr int32_t kMostRecords = 2000;

struct Size {
  int32_t width, height;
};
constexpr Size kSizes[] = {{40, 40}, {96, 72}};

void drawBoth(const EM_File& design, double weight, uint32_t back) {
  using design_drawing::Hiding;
  std::vector<uint32_t> colors;
  for (int32_t i = 0; i < std::max(1, design.data.ColorCount); ++i)
    colors.push_back((0x2E7D32 + 0x1F3B57 * static_cast<uint32_t>(i)) & 0xFFFFFF);
  int drawn = 0;
  for (const Size& size : kSizes) {
    const auto picture = [&](Hiding hiding) {
      return design_drawing::previewInMemory(design, colors, size.height, size.width, weight, back,
                                             nullptr, {hiding});
    };
    const auto whole = picture(Hiding::never);
    const auto left = picture(Hiding::always);
    check((whole != nullptr) == (left != nullptr));
    if (!whole) continue;
    ++drawn;
    check(whole->pixels.size() == left->pixels.size() &&
          whole->pixels.size() == static_cast<std::size_t>(size.width) * size.height * 4);
    // What shows through of a stitch left out is less than half a step where its body lies and
    // its faint rim together; rounding each blend adds a step at most.
    int largest = 0;
    std::size_t off = 0;
    for (std::size_t i = 0; i < whole->pixels.size(); ++i) {
      const int delta = std::abs(whole->pixels[i] - left->pixels[i]);
      largest = std::max(largest, delta);
      off += delta > 1;
    }
    check(largest <= 4);
    check(off <= whole->pixels.size() / 200);
  }
  check(drawn == 0 || drawn == static_cast<int>(std::size(kSizes)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The last byte picks the line's weight (thin lines hide nothing; wide ones hide much) and the
  // background (clear, where the alpha builds up, or a colour).
  const uint8_t last = data[size - 1];
  const double weight = 2 + (last & 31) * 0.5;
  const uint32_t back = last & 32 ? 0xFFFFFFFF : 0x204060;
  const auto stream = FileStream::overBytes({data, size});
  EM_File design = EM_File::fromStream(stream.get(), 0);
  if (design.data.Error != 0 || design.data.StitchCount == 0)
    design = EM_File::fromStream(stream.get(), 1);
  if (design.data.Error == 0 && design.data.StitchCount > 0 &&
      design.data.StitchCount <= kMostRecords)
    drawBoth(design, weight, back);
  return 0;
}
