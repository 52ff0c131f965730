#pragma once

#include <functional>
#include <utility>

#include "previews/EngineRenderer.h"
#include "runtime/threads/Thread.h"

// Runs job, which touches a design's file or folder, on the render thread while a cooperative
// caller sleeps, so a disk or share that does not answer holds up no window; on the caller's
// thread when there is no renderer (tools and tests). The job owns what it works on: it
// captures paths and values by value, never the caller's locals, and makes the runtime objects
// it answers itself.
template <class F>
auto runFileJob(F job) {
  EngineRenderer* renderer = EngineRenderer::current();
  return renderer ? renderer->run(std::move(job)) : job();
}

// Runs body on a cooperative thread of its own, started now, where it may wait on file jobs
// while the event loop goes on; a withdrawn job (rt::JobWithdrawn) ends it quietly. Answers the
// thread, which the caller may withdraw from its job (EngineRenderer::Withdraw) or kill.
rt::Ref<rt::Thread> runInBackground(std::function<void()> body);
