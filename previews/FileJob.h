#pragma once

#include <functional>
#include <string>
#include <utility>

#include "previews/EngineRenderer.h"
#include "runtime/threads/Thread.h"

// Runs job, which touches the file or folder at path (or others on its file system), on the
// thread for its kind of work on that file system (FileJobs) while a cooperative caller sleeps,
// so a disk or share that does not answer holds up no window, no drawing and no other file
// system's work; on the caller's thread when there is no renderer (tools and tests). The job
// owns what it works on: it captures paths and values by value, never the caller's locals, and
// makes the runtime objects it answers itself.
template <class F>
auto runFileJob(FileJobs::Kind kind, const std::string& path, F job) {
  EngineRenderer* renderer = EngineRenderer::current();
  return renderer ? renderer->files().run(kind, path, std::move(job)) : job();
}

// Runs body on a cooperative thread of its own, started now, where it may wait on file jobs
// while the event loop goes on; a withdrawn job (rt::JobWithdrawn) ends it quietly. Answers the
// thread, which the caller may withdraw from its job (EngineRenderer::Withdraw) or kill.
rt::Ref<rt::Thread> runInBackground(std::function<void()> body);
