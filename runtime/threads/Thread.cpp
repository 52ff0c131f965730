/*
 * Hands a thread to the scheduler for starting, sleeping and killing, and provides two catch-all
 * helpers that tell a killed thread's forced unwinding apart from every other exception.
 */
#include "runtime/threads/Thread.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "runtime/core/Exceptions.h"
#include "runtime/threads/Scheduler.h"

namespace rt {

void Thread::Run() {
  // Sleeping counts as started too, so only a NotRunning thread may start.
  if (state_ != NotRunning) throw RuntimeException("The thread is already running.");
  Scheduler::current().start(*this);
}

void Thread::Sleep(int ms) {
  if (scheduler_) scheduler_->sleep(*this, std::chrono::milliseconds(ms));
}

void Thread::Kill() {
  if (scheduler_) scheduler_->kill(*this);
}

void rethrowIfUnwinding() {
  try {
    // Rethrows the exception being handled so the typed handlers below can sort it.
    throw;
  } catch (const boost::context::detail::forced_unwind&) {
    throw;
  } catch (...) {
  }
}

void failIfUnwinding() {
  try {
    throw;
  } catch (const boost::context::detail::forced_unwind&) {
    std::fputs("A killed thread's unwinding reached a Qt dispatch.\n", stderr);
    std::abort();
  } catch (...) {
  }
}

}  // namespace rt
