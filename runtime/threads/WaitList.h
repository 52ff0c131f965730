#pragma once

#include <QtGlobal>
#include <vector>

namespace rt {

class Thread;

// Cooperative threads waiting for one thing to end (a read, an update). wait() puts the running
// thread to sleep until wakeAll() or the list's end wakes it, or until it is unwound; a thread
// that leaves is off the list on every way out. A woken thread no longer touches the list, so the
// list may live on the stack of the thread whose work the others wait for and go as that work
// returns. GUI thread only.
class WaitList {
 public:
  WaitList() = default;
  Q_DISABLE_COPY_MOVE(WaitList)
  ~WaitList() { wakeAll(); }

  // Sleeps the running cooperative thread until it is woken. Raises RuntimeException on the
  // main context, which cannot sleep.
  void wait();
  // Wakes every thread waiting now.
  void wakeAll() noexcept;

 private:
  struct Waiter {
    Thread* thread;
    WaitList* list;  // null once woken
  };
  std::vector<Waiter*> waiters_;
};

}  // namespace rt
