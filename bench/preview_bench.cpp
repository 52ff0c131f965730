// The offscreen renderer on a design of 20,000 stitches, at grid-tile and large sizes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "engine/EM_File.h"
#include "engine/GlAAOpenGL.h"
#include "engine/PreviewPicture.h"

namespace {

// A fill-like design about 100 by 90 mm: serpentine rows of 3.5 mm stitches, layered, ten
// threads, a jump at every change.
EM_File design20000() {
  EM_File f;
  EM_Stitches& d = f.data;
  int32_t x = 0, y = 0;
  // Appends one relative step and keeps the running position and its extremes, so the bounds need
  // no second pass over the list.
  auto add = [&](int32_t dx, int32_t dy, int32_t type) {
    d.StitchList.push_back({dx, dy, type, 0});
    x += dx;
    y += dy;
    d.posX = std::max(d.posX, x);
    d.posY = std::max(d.posY, y);
    d.negX = std::min(d.negX, x);
    d.negY = std::min(d.negY, y);
  };
  // A fixed seed, so every run builds the same design; the unsigned multiply wraps modulo 2^32.
  uint32_t seed = 12345;
  int32_t direction = 1;
  for (int i = 0; i < 20000; ++i) {
    seed = seed * 1103515245 + 12345;
    // At i = 1999, 3999 and so on, a type-2 record and then a type-1 move that lands left of x/10
    // by -50..49 and halfway back up.
    if (i % 2000 == 1999) {
      add(0, 0, 2);
      add(static_cast<int32_t>(seed >> 24) % 100 - 50 - x / 10, -y / 2, 1);
      continue;
    }
    // Bits 16 and up modulo 7, less 3: a jitter of -3..3.
    const int32_t wiggle = static_cast<int32_t>((seed >> 16) % 7) - 3;
    // Past x 1000 going right or below 0 going left, the row turns with a step of 4 in y and none
    // in x.
    const bool rowEnds = (direction > 0 && x > 1000) || (direction < 0 && x < 0);
    if (rowEnds) direction = -direction;
    add(rowEnds ? 0 : direction * 35 + wiggle, rowEnds ? 4 : wiggle, 0);
    if (y > 900) add(0, -900, 1);
  }
  d.StitchCount = static_cast<int32_t>(d.StitchList.size());
  // Ten changes in 20,000 stitches give 11 colours, one for each entry of kColors.
  d.ColorCount = 11;
  // Units of 0.1 mm, so 1000 across gives 100.0.
  d.Width = (d.posX - d.negX) / 10.0;
  d.Height = (d.posY - d.negY) / 10.0;
  d.centreX = (d.posX + d.negX) / 2;
  d.centreY = (d.posY + d.negY) / 2;
  return f;
}

const std::vector<uint32_t> kColors{0x202020, 0xC01010, 0x10C010, 0x1010C0, 0xC0C010, 0x10C0C0,
                                    0xC010C0, 0x808080, 0xF08000, 0x0080F0, 0x804000};

void BM_PreviewGL(benchmark::State& state) {
  const EM_File f = design20000();
  const auto size = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    auto picture = f.PreviewGL(kColors, size, size);
    if (!picture) state.SkipWithError("no picture");
    benchmark::DoNotOptimize(picture);
  }
  // kIsRate divides by elapsed seconds and kInvert flips the result, giving seconds per 1000
  // calls.
  state.counters["per_1000_calls_s"] = benchmark::Counter(
      state.iterations() / 1000.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PreviewGL)->Arg(128)->Arg(176)->Arg(512)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  // Installed before any benchmark runs, since PreviewGL is only called inside them.
  glAA::GlAAFunctions::installed() = &glAA::openglFunctions();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
