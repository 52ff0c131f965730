/*
 * Each waiter lives on its own sleeping thread's stack. The list holds only pointers, and wakeAll
 * cuts each link before waking.
 */
#include "runtime/threads/WaitList.h"

#include <QScopeGuard>
#include <algorithm>
#include <limits>
#include <utility>

#include "runtime/core/Exceptions.h"
#include "runtime/threads/Scheduler.h"
#include "runtime/threads/Thread.h"

namespace rt {

void WaitList::wait() {
  Thread* self = Scheduler::current().currentThread();
  if (!self) throw RuntimeException("Only a cooperative thread can wait.");
  Waiter me{self, this};
  waiters_.push_back(&me);
  // Runs on every way out, unwinding included. A null link means wakeAll already removed it and
  // the list may be gone.
  const auto leave = qScopeGuard([&me] {
    if (me.list) std::erase(me.list->waiters_, &me);
  });
  self->Sleep(std::numeric_limits<int>::max());
}

void WaitList::wakeAll() noexcept {
  for (Waiter* waiter : std::exchange(waiters_, {})) {
    waiter->list = nullptr;
    waiter->thread->Sleep(0);
  }
}

}  // namespace rt
