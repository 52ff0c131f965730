// The preview grid: a full repaint of a laptop-sized grid, the background rendering of many
// tiles with the longest time the event loop waits meanwhile, and the memory a tile costs.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <cmath>
#include <vector>

#include "DrawnItem.h"
#include "grid/PC_UpdateThread.h"
#include "grid/PreviewControl.h"
#include "runtime/graphics/Graphics.h"
#include "runtime/threads/Scheduler.h"
#include "runtime/ui/Application.h"
#include "runtime/ui/Window.h"

namespace {

struct Grid {
  explicit Grid(int tiles, int w = 1280, int h = 800) : window(rt::New<rt::Window>(w, h)) {
    control = rt::New<PreviewControl>();
    control->setBounds(0, 0, w, h);
    window->addControl(control);
    window->Show();
    for (int i = 0; i < tiles; ++i) {
      items.push_back(rt::New<DrawnItem>(i));
      control->AddObject(items.back(), false);
    }
  }
  ~Grid() { window->Close(); }

  // Draws every item at the size its tile shows it at, as the grid's update thread does.
  void drawAll() {
    const PreviewCanvas& canvas = control->canvas();
    for (auto& item : items) item->update(canvas.pictureWidth(), canvas.pictureHeight());
  }

  rt::Ref<rt::Window> window;
  rt::Ref<PreviewControl> control;
  std::vector<rt::Ref<DrawnItem>> items;
};

void BM_FullRepaint(benchmark::State& state) {
  Grid grid(200);
  grid.drawAll();
  QWidget* canvas = grid.control->canvas().widget();
  QImage target(canvas->size(), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    canvas->render(&target);
    benchmark::DoNotOptimize(target.constBits());
  }
  state.counters["tiles_painted"] = static_cast<double>(grid.control->canvas().visibles.size());
}
BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMillisecond);

// Each repaint follows a scroll by one row, down and up in turn: a row of tiles comes into
// view that the paint before did not show.
void BM_ScrollOneRow(benchmark::State& state) {
  Grid grid(200);
  grid.drawAll();
  QWidget* canvas = grid.control->canvas().widget();
  QImage target(canvas->size(), QImage::Format_ARGB32_Premultiplied);
  canvas->render(&target);
  bool down = true;
  for (auto _ : state) {
    grid.control->canvas().setScrollValue(down ? 176 : 0);
    down = !down;
    canvas->render(&target);
    benchmark::DoNotOptimize(target.constBits());
  }
}
BENCHMARK(BM_ScrollOneRow)->Unit(benchmark::kMillisecond);

// Renders every tile on the update thread under the real event loop, and records the longest
// wait of a zero-interval timer: how long input would wait for the GUI thread.
void BM_BackgroundRender(benchmark::State& state) {
  const int tiles = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    Grid grid(tiles);
    QElapsedTimer clock;
    qint64 last = 0, longest = 0;
    QTimer probe;
    probe.setInterval(0);
    QObject::connect(&probe, &QTimer::timeout, [&] {
      const qint64 now = clock.nsecsElapsed();
      longest = std::max(longest, now - last);
      last = now;
    });
    state.ResumeTiming();
    clock.start();
    probe.start();
    auto thread = rt::New<PC_UpdateThread>(grid.control.get(), true);
    while (thread->State() != rt::Thread::NotRunning) QCoreApplication::processEvents();
    const double seconds = clock.nsecsElapsed() / 1e9;
    probe.stop();
    state.counters["tiles_per_s"] = tiles / seconds;
    state.counters["longest_gui_stretch_ms"] = longest / 1e6;
  }
}
BENCHMARK(BM_BackgroundRender)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_MemoryPerTile(benchmark::State& state) {
  for (auto _ : state) {
    const auto before = mallinfo2().uordblks;
    {
      Grid grid(1000);
      grid.drawAll();
      const auto after = mallinfo2().uordblks;
      state.counters["bytes_per_tile"] = (static_cast<double>(after) - before) / 1000;
    }
  }
}
BENCHMARK(BM_MemoryPerTile)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  rt::Application app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
