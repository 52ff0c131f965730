#include "runtime/ui/SessionEnd.h"

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <array>
#include <cerrno>

namespace rt {

namespace {

// The pipe from the handler to the event loop, made once and never closed: a handler still
// running on another thread as a watch goes can then never write into a file that took its
// number.
struct WakePipe {
  int read = -1, write = -1;
};

const WakePipe& wakePipe() {
  static const WakePipe pipe = [] {
    WakePipe made;
    std::array<int, 2> ends{};
    if (pipe2(ends.data(), O_CLOEXEC | O_NONBLOCK) == 0) made = {ends[0], ends[1]};
    return made;
  }();
  return pipe;
}

volatile std::sig_atomic_t wakeWrite = -1;  // set before the handler is installed

// Takes every request the pipe holds.
void drain(int fd) {
  std::array<char, 64> bytes;
  while (read(fd, bytes.data(), bytes.size()) > 0) {
  }
}

void onTerminate(int) {
  const int saved = errno;
  const char byte = 1;
  (void)!write(wakeWrite, &byte, 1);  // a full pipe already holds a request
  errno = saved;
}

}  // namespace

SessionEndWatch::SessionEndWatch(std::function<void()> ended) : ended_(std::move(ended)) {
  const WakePipe& pipe = wakePipe();
  if (pipe.read < 0) return;
  drain(pipe.read);  // a request that came with no watch to take it is not this one's
  wakeWrite = pipe.write;
  notifier_ = std::make_unique<QSocketNotifier>(pipe.read, QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this, fd = pipe.read] {
    drain(fd);
    ended_();
  });
  struct sigaction action {};
  action.sa_handler = &onTerminate;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < kSignals.size(); ++i)
    installed_[i] = sigaction(kSignals[i], &action, &previous_[i]) == 0;
}

SessionEndWatch::~SessionEndWatch() {
  for (std::size_t i = 0; i < kSignals.size(); ++i)
    if (installed_[i]) sigaction(kSignals[i], &previous_[i], nullptr);
}

}  // namespace rt
