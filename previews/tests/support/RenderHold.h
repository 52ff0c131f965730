#pragma once
// Keeps a render thread busy with a job that waits at a gate until the test lets it go, so a test
// sees what a command does while the render thread cannot come to its work. The job owns its
// gate: it may outlive the hold, as a withdrawn job outlives its waiter. The hold lets go when it
// ends; a renderer that ends while the hold lasts (a test's own, the hold being its fixture's,
// when the test fails on the way) waits at the gate until the bound on a hang.
#include <atomic>
#include <future>
#include <memory>

#include "previews/EngineRenderer.h"
#include "runtime/threads/tests/support/FunctionThread.h"
#include "runtime/threads/tests/support/HangBound.h"

class RenderHold {
 public:
  explicit RenderHold(EngineRenderer& renderer) {
    holder_ = spawn([&renderer, gate = gate_] {
      renderer.run([gate] {
        gate->holding = true;
        gate->released.wait_for(hangBound);
      });
    });
  }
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
  struct Gate {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> holding = false, open = false;
  };
  std::shared_ptr<Gate> gate_ = std::make_shared<Gate>();
  rt::Ref<Body> holder_;
};
