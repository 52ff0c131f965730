/*
 * Run hands a thread that is not yet running to the current scheduler and otherwise throws; Sleep
 * does nothing unless the thread has a scheduler.
 */
#include "runtime/Thread.h"

#include <chrono>

#include "runtime/Exceptions.h"
#include "runtime/Scheduler.h"

namespace rt {

void Thread::Run() {
  if (state_ != NotRunning) throw RuntimeException("The thread is already running.");
  Scheduler::current().start(*this);
}

void Thread::Sleep(int ms) {
  if (scheduler_) scheduler_->sleep(*this, std::chrono::milliseconds(ms));
}

}  // namespace rt
