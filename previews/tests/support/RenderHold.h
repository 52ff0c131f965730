#pragma once
// Keeps a render thread (or a thread of file jobs) busy with a job that waits at a gate until the
// test lets it go, so a test sees what a command does while that thread cannot come to its work.
// The job owns its gate: it may outlive the hold, as a withdrawn job outlives its waiter. The hold
// lets go when it ends; a renderer that ends while the hold lasts (a test's own, the hold being its
// fixture's, when the test fails on the way) waits at the gate until the bound on a hang.
#include <atomic>
#include <future>
#include <memory>
#include <string>
#include <utility>

#include "previews/EngineRenderer.h"
#include "runtime/threads/tests/support/FunctionThread.h"
#include "runtime/threads/tests/support/HangBound.h"

class RenderHold {
 public:
  explicit RenderHold(EngineRenderer& renderer)
      : RenderHold([&renderer](auto job) { renderer.run(std::move(job)); }, std::in_place) {}
  // Holds the thread that does the kind of file work on path's file system instead.
  RenderHold(FileJobs& files, FileJobs::Kind kind, std::string path)
      : RenderHold([&files, kind, path](auto job) { files.run(kind, path, std::move(job)); },
                   std::in_place) {}
  RenderHold(const RenderHold&) = delete;
  RenderHold& operator=(const RenderHold&) = delete;
  ~RenderHold() { release(); }

  // The render thread has taken the job and waits at the gate.
  bool holding() const { return gate_->holding.load(); }
  void release() {
    if (!gate_->open.exchange(true)) gate_->release.set_value();
  }
  // The cooperative thread that handed the job over and waits for it.
  rt::Thread& holder() const { return *holder_; }

 private:
  template <class Submit>
  RenderHold(Submit submit, std::in_place_t) {
    holder_ = spawn([submit, gate = gate_] {
      submit([gate] {
        gate->holding = true;
        gate->released.wait_for(hangBound);
      });
    });
  }

  struct Gate {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> holding = false, open = false;
  };
  std::shared_ptr<Gate> gate_ = std::make_shared<Gate>();
  rt::Ref<Body> holder_;
};
