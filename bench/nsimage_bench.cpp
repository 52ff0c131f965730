// An image given a large size, then drawn as a picture of that size: what converting a resized
// NSImage costs in time and in memory (the process's peak resident size, so run it alone with
// --benchmark_filter).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "os/coregraphics/CGContext.h"
#include "os/objc/NSImageClass.h"

namespace {

using namespace os::cg;
using os::objc::id;
using os::objc::objc_msgSend;
using os::objc::sel_registerName;

CGImageRef smallImage() {
  CGColorSpaceRef rgb = CGColorSpaceCreateDeviceRGB();
  CGContextRef c = CGBitmapContextCreate(nullptr, 64, 64, 8, 0, rgb, kCGBitmapNativeARGB);
  rgb->release();
  if (!c) std::abort();
  CGContextSetRGBFillColor(c, 0.2, 0.6, 0.9, 1);
  CGContextFillEllipseInRect(c, {{4, 4}, {56, 56}});
  CGImageRef image = CGBitmapContextCreateImage(c);
  c->release();
  return image;
}

void BM_NSImageResizedToPicture(benchmark::State& state) {
  os::objc::registerNSImageClass();
  const id cls = os::objc::NSClassFromString("NSImage");
  CGImageRef small = smallImage();
  const auto side = static_cast<std::size_t>(state.range(0));
  const float size = static_cast<float>(side);
  for (auto _ : state) {
    const id made = objc_msgSend<id>(cls, sel_registerName("alloc"));
    const id image = objc_msgSend<id>(made, sel_registerName("initWithCGImage:size:"), small,
                                      os::objc::NSSize{});
    objc_msgSend<void>(image, sel_registerName("setSize:"), os::objc::NSSize{size, size});
    auto* drawn =
        objc_msgSend<CGImageRef>(image, sel_registerName("CGImageForProposedRect:context:hints:"),
                                 static_cast<os::objc::NSRect*>(nullptr),
                                 static_cast<void*>(nullptr), static_cast<void*>(nullptr));
    if (!drawn) std::abort();
    // The picture: its own pixels, drawn from the image at its size.
    std::vector<std::uint32_t> picture(side * side);
    CGContextRef c = CGContextCreateWithARGB32(picture.data(), side, side, 4 * side);
    CGContextDrawImage(c, {{0, 0}, {size, size}}, drawn);
    c->release();
    benchmark::DoNotOptimize(picture.data());
    CFRelease(image);
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024;
  small->release();
}
BENCHMARK(BM_NSImageResizedToPicture)
    ->Arg(2048)
    ->Arg(8192)
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
