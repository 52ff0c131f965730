#pragma once

#include <array>
#include <csignal>
#include <functional>
#include <memory>

class QSocketNotifier;

namespace rt {

// The session's request that the program end (SIGTERM, as a desktop sends at logout; SIGINT,
// Ctrl+C in the terminal that started it; SIGHUP, that terminal closing), turned into a call
// from the event loop, where quitting is safe: the signal's handler only writes a byte to a
// pipe, which the loop watches. While the watch lives these signals no longer kill the process;
// once it is gone, each does what it did before.
class SessionEndWatch {
 public:
  explicit SessionEndWatch(std::function<void()> ended);
  ~SessionEndWatch();
  SessionEndWatch(const SessionEndWatch&) = delete;
  SessionEndWatch& operator=(const SessionEndWatch&) = delete;

 private:
  std::function<void()> ended_;
  static constexpr std::array<int, 3> kSignals{SIGTERM, SIGINT, SIGHUP};

  std::unique_ptr<QSocketNotifier> notifier_;
  std::array<struct sigaction, kSignals.size()> previous_{};
  std::array<bool, kSignals.size()> installed_{};
};

}  // namespace rt
