#include "runtime/threads/Readable.h"

#include <poll.h>

#include <QSocketNotifier>
#include <cerrno>

#include "runtime/threads/Scheduler.h"
#include "runtime/threads/Thread.h"

namespace rt {

namespace {

// Only the notifier wakes the thread; the sleep's own end is a bound, not a look.
constexpr int kLongestSleepMs = 60 * 60 * 1000;

}  // namespace

void waitUntilReadable(int descriptor) {
  Scheduler* scheduler = Scheduler::currentOrNull();
  Thread* thread = scheduler ? scheduler->currentThread() : nullptr;
  if (!thread) {
    pollfd watched{descriptor, POLLIN, 0};
    while (::poll(&watched, 1, -1) < 0 && errno == EINTR) {
    }
    return;
  }
  bool readable = false;
  QSocketNotifier notifier(descriptor, QSocketNotifier::Read);
  QObject::connect(&notifier, &QSocketNotifier::activated, [&readable, &notifier, thread] {
    readable = true;
    notifier.setEnabled(false);
    thread->Sleep(0);  // from the event loop: the thread wakes at the scheduler's next pass
  });
  while (!readable) thread->Sleep(kLongestSleepMs);
}

}  // namespace rt
