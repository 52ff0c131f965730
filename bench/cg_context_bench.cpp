// What one small drawing costs on a bitmap context of each size: a one-pixel fill on a grey
// context against the same on a colour one, and a shadowed one-pixel fill, which should cost the
// same whatever the surface's size.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "os/coregraphics/CGContext.h"

namespace {

using namespace os::cg;

CGContextRef bitmap(std::size_t side, bool grey) {
  CGColorSpaceRef space = grey ? CGColorSpaceCreateDeviceGray() : CGColorSpaceCreateDeviceRGB();
  CGContextRef c =
      CGBitmapContextCreate(nullptr, side, side, 8, 0, space, grey ? 0 : kCGBitmapNativeARGB);
  space->release();
  if (!c) std::abort();
  return c;
}

void onePixelFill(benchmark::State& state, bool grey) {
  CGContextRef c = bitmap(static_cast<std::size_t>(state.range(0)), grey);
  CGContextSetRGBFillColor(c, 0.5, 0.7, 0.2, 1);
  CGFloat x = 0;
  for (auto _ : state) {
    CGContextFillRect(c, {{x, 10}, {1, 1}});
    x = x < 100 ? x + 1 : 0;
  }
  benchmark::DoNotOptimize(CGBitmapContextGetData(c));
  c->release();
}

void BM_OnePixelFillGrey(benchmark::State& state) {
  onePixelFill(state, true);
}
void BM_OnePixelFillRGB(benchmark::State& state) {
  onePixelFill(state, false);
}
BENCHMARK(BM_OnePixelFillGrey)->Arg(256)->Arg(1024)->Arg(4096)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OnePixelFillRGB)->Arg(256)->Arg(1024)->Arg(4096)->Unit(benchmark::kMicrosecond);

void BM_ShadowedOnePixelFill(benchmark::State& state) {
  CGContextRef c = bitmap(static_cast<std::size_t>(state.range(0)), false);
  CGContextSetRGBFillColor(c, 0.5, 0.7, 0.2, 1);
  CGContextSetShadow(c, {3, -3}, 6);
  for (auto _ : state) CGContextFillRect(c, {{40, 40}, {1, 1}});
  c->release();
}
BENCHMARK(BM_ShadowedOnePixelFill)->Arg(512)->Arg(2048)->Arg(4096)->Unit(benchmark::kMicrosecond);

// Reading a large grey context's pixels: its copy as an image.
void BM_GreyCopyImage(benchmark::State& state) {
  CGContextRef c = bitmap(static_cast<std::size_t>(state.range(0)), true);
  CGContextSetRGBFillColor(c, 1, 1, 1, 1);
  CGContextFillRect(c, {{10, 10}, {10, 10}});
  for (auto _ : state) {
    CGImageRef image = CGBitmapContextCreateImage(c);
    benchmark::DoNotOptimize(image);
    image->release();
  }
  c->release();
}
BENCHMARK(BM_GreyCopyImage)->Arg(4096)->Unit(benchmark::kMillisecond);

// The largest grey context a caller may make: made, drawn into once, copied as an image.
void BM_GreyMadeFilledCopied(benchmark::State& state) {
  const auto side = static_cast<std::size_t>(state.range(0));
  for (auto _ : state) {
    CGContextRef c = bitmap(side, true);
    CGContextSetRGBFillColor(c, 1, 1, 1, 1);
    CGContextFillRect(c, {{10, 10}, {10, 10}});
    CGImageRef image = CGBitmapContextCreateImage(c);
    benchmark::DoNotOptimize(image);
    image->release();
    c->release();
  }
}
BENCHMARK(BM_GreyMadeFilledCopied)->Arg(8192)->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
