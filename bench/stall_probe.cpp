// Loaded into the program with LD_PRELOAD by the 10,000-design timing: a watcher thread posts
// a call to the GUI thread every 5 ms and keeps the longest wait before the call ran, the
// longest the GUI thread stayed away from its event loop. The first call waits for the loop to
// start and is kept apart, as the start-up. Whenever a wait is the longest yet, the file named
// by BRODELLE_STALL_LOG is rewritten with both waits in milliseconds and when the longest
// began, so a reader can take the figures before the program starts to quit.
#include <QCoreApplication>
#include <QMetaObject>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

struct Probe {
  Probe() {
    watcher = std::thread([this] { watch(); });
  }
  ~Probe() {
    stop = true;
    if (watcher.joinable()) watcher.join();
  }

  void write(Clock::time_point posted) const {
    const char* path = std::getenv("BRODELLE_STALL_LOG");
    if (!path) return;
    if (FILE* out = std::fopen(path, "w")) {
      std::fprintf(out, "start-up wait %.1f ms\nlongest stall %.1f ms, from %.2f s\n",
                   startup.load() / 1000.0, longest.load() / 1000.0,
                   std::chrono::duration<double>(posted - loaded).count());
      std::fclose(out);
    }
  }

  void watch() {
    while (!stop) {
      QCoreApplication* app = QCoreApplication::instance();
      if (app && !pending) {
        pending = true;
        const Clock::time_point posted = Clock::now();
        QMetaObject::invokeMethod(
            app,
            [this, posted] {
              const auto waited =
                  std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - posted);
              if (first.exchange(false)) {
                startup = waited.count();
                write(posted);
              } else if (waited.count() > longest) {
                longest = waited.count();
                write(posted);
              }
              pending = false;
            },
            Qt::QueuedConnection);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  const Clock::time_point loaded = Clock::now();
  std::thread watcher;
  std::atomic<bool> stop{false}, pending{false}, first{true};
  std::atomic<long> startup{0}, longest{0};
};

Probe probe;

}  // namespace
