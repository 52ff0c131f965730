// Loaded into the program with LD_PRELOAD by the 10,000-design timing: a watcher thread posts
// a call to the GUI thread every 5 ms and keeps the longest wait before the call ran, the
// longest the GUI thread stayed away from its event loop. The first call waits for the loop to
// start and is kept apart, as the start-up. Whenever a wait is the longest yet, the watcher
// rewrites the file named by BRODELLE_STALL_LOG with both waits in milliseconds and when the
// longest began, so a reader can take the figures before the program starts to quit.
//
// With BRODELLE_STALL_RESET naming a file, the watcher starts the longest stall over whenever
// that file appears, and removes it: a timing can measure one stretch of the run alone. A wait
// that spans the reset counts from the reset on.
//
// With BRODELLE_STALL_SYNC naming a file, the watcher removes that file once the GUI thread has
// run a call posted after the file appeared: the log then holds every stall up to the file's
// appearance, a stall still under way then included.
//
// With BRODELLE_STALL_TRACE naming a file, the watcher also interrupts the GUI thread with a
// signal every 25 ms of a wait past 50 ms and keeps its call stack; each such wait, once over,
// is appended to that file with its stacks as "module offset" lines, for addr2line.
// BRODELLE_STALL_TRACE_FROM sets another threshold in milliseconds (then sampled every 5 ms).
#include <dlfcn.h>
#include <execinfo.h>
#include <pthread.h>
#include <signal.h>

#include <QCoreApplication>
#include <QMetaObject>
#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

milliseconds traceFrom{50};
milliseconds traceEvery{25};
constexpr int kMaxFrames = 48;

// Filled by the signal handler on the GUI thread; read by the watcher once `taken` is set.
std::array<void*, kMaxFrames> sampleFrames;
std::atomic<int> sampleDepth{0};
std::atomic<bool> sampleTaken{false};

void takeSample(int) {
  sampleDepth = backtrace(sampleFrames.data(), kMaxFrames);
  sampleTaken = true;
}

struct Probe {
  Probe() {
    if (const char* path = std::getenv("BRODELLE_STALL_TRACE")) {
      traceFile = path;
      if (const char* from = std::getenv("BRODELLE_STALL_TRACE_FROM")) {
        if (const long ms = std::strtol(from, nullptr, 10); ms > 0) {
          traceFrom = milliseconds(ms);
          traceEvery = milliseconds(5);
        }
      }
      void* warm[1];
      backtrace(warm, 1);  // loads the unwinder now, not inside the handler
      struct sigaction action {};
      action.sa_handler = takeSample;
      action.sa_flags = SA_RESTART;
      sigaction(SIGRTMIN + 3, &action, nullptr);
    }
    watcher = std::thread([this] { watch(); });
  }
  ~Probe() {
    stop = true;
    if (watcher.joinable()) watcher.join();
  }

  // The GUI thread only notes a new longest stall; the watcher writes the file, so that no file
  // is opened on the thread being watched.
  void note(Clock::time_point from) {
    {
      const std::lock_guard lock(writing);
      longestFrom = from;
    }
    unwritten = true;
  }

  // The count of calls that ran since the last reset shows the watcher was looking throughout.
  void write() {
    unwritten = false;
    const char* path = std::getenv("BRODELLE_STALL_LOG");
    if (!path) return;
    Clock::time_point from;
    {
      const std::lock_guard lock(writing);
      from = longestFrom;
    }
    if (FILE* out = std::fopen(path, "w")) {
      std::fprintf(out, "start-up wait %.1f ms\nlongest stall %.2f ms, from %.2f s, %ld calls\n",
                   startup.load() / 1000.0, longest.load() / 1000.0,
                   std::chrono::duration<double>(from - loaded).count(), calls.load());
      std::fclose(out);
    }
  }

  void arrived(Clock::time_point posted) {
    const auto now = Clock::now();
    const auto waited = std::chrono::duration_cast<std::chrono::microseconds>(now - posted);
    lastWait = waited.count();
    if (first.exchange(false)) {
      guiThread = pthread_self();
      guiKnown = true;
      startup = waited.count();
      note(posted);
    } else {
      // Only the part of the wait since the last reset counts.
      const std::lock_guard lock(resetting);
      const auto from = std::max(posted, resetAt);
      const long since = std::chrono::duration_cast<std::chrono::microseconds>(now - from).count();
      if (since > longest) {
        longest = since;
        note(from);
      }
    }
    ++calls;
    lastArrivedPosted = posted.time_since_epoch().count();
    pending = false;
  }

  // Interrupts the GUI thread and keeps its stack; gives up when the signal is not handled
  // within a few milliseconds.
  void sample() {
    sampleTaken = false;
    pthread_kill(guiThread, SIGRTMIN + 3);
    for (int i = 0; i < 50 && !sampleTaken; ++i)
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    if (!sampleTaken) return;
    samples.emplace_back(sampleFrames.begin(), sampleFrames.begin() + sampleDepth.load());
  }

  void report(Clock::time_point posted) {
    if (FILE* out = std::fopen(traceFile, "a")) {
      std::fprintf(out, "== stall %.1f ms from %.2f s, %zu samples\n", lastWait.load() / 1000.0,
                   std::chrono::duration<double>(posted - loaded).count(), samples.size());
      for (std::size_t s = 0; s < samples.size(); ++s) {
        std::fprintf(out, "-- sample %zu\n", s);
        for (void* frame : samples[s]) {
          Dl_info info{};
          if (dladdr(frame, &info) && info.dli_fname) {
            std::fprintf(out, "%s 0x%lx\n", info.dli_fname,
                         static_cast<unsigned long>(static_cast<char*>(frame) -
                                                    static_cast<char*>(info.dli_fbase) - 1));
          }
        }
      }
      std::fclose(out);
    }
    samples.clear();
  }

  // While a call waits: samples the GUI thread past the threshold; once it ran, reports the
  // samples of a long wait.
  void trace(Clock::time_point posted, Clock::time_point& nextSample) {
    if (!traceFile || !guiKnown) return;
    if (pending) {
      if (Clock::now() - posted >= traceFrom && Clock::now() >= nextSample) {
        sample();
        nextSample = Clock::now() + traceEvery;
      }
      return;
    }
    if (!samples.empty()) report(posted);
  }

  // Starts the longest stall over when the reset file has appeared.
  void resetWhenAsked() {
    const char* path = std::getenv("BRODELLE_STALL_RESET");
    if (!path || std::remove(path) != 0) return;
    {
      const std::lock_guard lock(resetting);
      resetAt = Clock::now();
      longest = 0;
      calls = 0;
    }
    note(resetAt);
    write();
  }

  // Removes the sync file once a call posted after it appeared has run.
  void syncWhenAsked() {
    const char* path = std::getenv("BRODELLE_STALL_SYNC");
    if (!path) return;
    if (!syncing) {
      if (std::FILE* file = std::fopen(path, "r")) {
        std::fclose(file);
        syncing = true;
        syncFrom = Clock::now();
      }
    } else if (lastArrivedPosted.load() > syncFrom.time_since_epoch().count()) {
      write();
      std::remove(path);
      syncing = false;
    }
  }

  void watch() {
    Clock::time_point posted, nextSample;
    while (!stop) {
      if (unwritten) write();
      resetWhenAsked();
      syncWhenAsked();
      QCoreApplication* app = QCoreApplication::instance();
      trace(posted, nextSample);
      if (app && !pending) {
        pending = true;
        posted = Clock::now();
        nextSample = posted;
        QMetaObject::invokeMethod(
            app, [this, posted] { arrived(posted); }, Qt::QueuedConnection);
      }
      std::this_thread::sleep_for(milliseconds(5));
    }
  }

  const Clock::time_point loaded = Clock::now();
  const char* traceFile = nullptr;
  pthread_t guiThread{};
  std::atomic<bool> guiKnown{false};
  std::vector<std::vector<void*>> samples;
  std::thread watcher;
  std::atomic<bool> stop{false}, pending{false}, first{true}, unwritten{false};
  std::atomic<long> startup{0}, longest{0}, lastWait{0}, calls{0};
  std::mutex writing, resetting;
  Clock::time_point longestFrom{};
  Clock::time_point resetAt{};
  // The watcher's own: a sync file seen, and since when.
  bool syncing = false;
  Clock::time_point syncFrom{};
  std::atomic<Clock::rep> lastArrivedPosted{0};
};

Probe probe;

}  // namespace
