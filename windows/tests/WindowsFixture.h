#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <atomic>
#include <chrono>
#include <future>
#include <memory>

#include "os/display/CGDisplay.h"
#include "previews/DST_Preview.h"
#include "previews/EngineRenderer.h"
#include "previews/Globals.h"
#include "runtime/threads/ManualClock.h"
#include "runtime/threads/Scheduler.h"
#include "runtime/threads/tests/support/FunctionThread.h"
#include "runtime/ui/tests/support/TestQtApplication.h"
#include "support/EngineFixture.h"
#include "support/TestApp.h"
#include "windows/pictureViewer.h"

// The windows' tests: an application, the real engine with the fallback design, a display of
// known resolution (4 pixels per millimetre) and a virtual clock for the timers.
class WindowsFixture : public EngineFixture {
 protected:
  WindowsFixture() {
    testQtApplication();
    os::setDisplaySource([] { return os::DisplayInfo{1200, 800, 300, 200}; });
  }
  ~WindowsFixture() override { os::setDisplaySource({}); }

  rt::Ref<DST_Preview> design(const std::string& name) const {
    return rt::New<DST_Preview>(rt::New<rt::FolderItem>(star(name)));
  }
  // A file whose header is damaged: its preview cannot be drawn at real size.
  rt::Ref<DST_Preview> damaged(const std::string& name) const {
    return rt::New<DST_Preview>(rt::New<rt::FolderItem>(star(name, {{kStitches, 7, "0"}})));
  }

  // The window registered as the design's Inspector; nullptr when there is none.
  static rt::Object* inspectorOf(const rt::Ref<DST_Preview>& p) {
    const rt::Variant key = Globals::InspectedKey(p->Unique_Identifier());
    return Globals::Inspected()->Lookup(key, rt::Variant()).ObjectValue().get();
  }

  // Runs the view's cooperative threads and the event loop until its picture has arrived;
  // false when it never does (a bound on a hang only: a starved machine may take minutes).
  bool settle(const pictureViewer& view) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(4);
    while (view.rendering()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      scheduler_.advance(std::chrono::milliseconds(1));
      QCoreApplication::processEvents();
    }
    return true;
  }

  // Holds the render thread busy with a job of the test's own until released, or for 5 s, so
  // that a caller waiting for its picture is caught rather than hung.
  void holdRenderer(EngineRenderer& renderer) {
    released_ = std::make_shared<std::promise<void>>();
    auto released = released_->get_future().share();
    auto held = std::make_shared<std::atomic<bool>>(false);
    holder_ = spawn([&renderer, released, held] {
      renderer.run([&] {
        *held = true;
        released.wait_for(std::chrono::seconds(5));
      });
    });
    while (!*held) scheduler_.advance(std::chrono::milliseconds(1));
  }
  // Releases the render thread and steps until every job handed to it before now is over.
  void drainRenderer(EngineRenderer& renderer) {
    released_->set_value();
    // The marker's own flag, not its state: a thread not yet started is not running either.
    auto marked = std::make_shared<bool>(false);
    rt::Ref<Body> marker = spawn([&renderer, marked] {
      renderer.run([] {});
      *marked = true;
    });
    // The jobs take real time on the render thread (a sanitized build draws slowly), so the
    // bound is a real one.
    const QDeadlineTimer bound(std::chrono::minutes(2));
    while (!bound.hasExpired() && (!*marked || holder_->State() != rt::Thread::NotRunning)) {
      scheduler_.advance(std::chrono::milliseconds(1));
      QCoreApplication::processEvents();
    }
    for (int k = 0; k < 5; ++k) {
      scheduler_.advance(std::chrono::milliseconds(1));
      QCoreApplication::processEvents();
    }
  }

  rt::ManualClock clock_;
  rt::Scheduler scheduler_{clock_};
  TestApp app_;
  std::shared_ptr<std::promise<void>> released_;
  rt::Ref<Body> holder_;
};
