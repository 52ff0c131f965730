#pragma once

#include <csignal>
#include <functional>
#include <memory>

class QSocketNotifier;

namespace rt {

// The session's request that the program end (SIGTERM, as a desktop sends at logout), turned
// into a call from the event loop, where quitting is safe: the signal's handler only writes a
// byte to a pipe, which the loop watches. While the watch lives the signal no longer kills the
// process; once it is gone, the signal does what it did before.
class SessionEndWatch {
 public:
  explicit SessionEndWatch(std::function<void()> ended);
  ~SessionEndWatch();
  SessionEndWatch(const SessionEndWatch&) = delete;
  SessionEndWatch& operator=(const SessionEndWatch&) = delete;

 private:
  std::function<void()> ended_;
  std::unique_ptr<QSocketNotifier> notifier_;
  struct sigaction previous_ {};
  bool installed_ = false;
};

}  // namespace rt
