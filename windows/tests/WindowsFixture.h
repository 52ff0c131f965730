#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <chrono>
#include <memory>
#include <optional>

#include "os/display/CGDisplay.h"
#include "previews/DST_Preview.h"
#include "previews/EngineRenderer.h"
#include "previews/Globals.h"
#include "runtime/threads/ManualClock.h"
#include "runtime/threads/Scheduler.h"
#include "runtime/threads/tests/support/FunctionThread.h"
#include "runtime/threads/tests/support/StepUntil.h"
#include "runtime/ui/tests/support/TestQtApplication.h"
#include "support/EngineFixture.h"
#include "support/RenderHold.h"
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
  // false when it never does.
  bool settle(const pictureViewer& view) {
    const auto arrived = [&] { return !view.rendering(); };
    return stepUntil(scheduler_, arrived, processEvents);
  }

  // Holds the render thread busy with a job of the test's own until drainRenderer.
  void holdRenderer(EngineRenderer& renderer) {
    hold_.emplace(renderer);
    EXPECT_TRUE(stepUntil(scheduler_, [&] { return hold_->holding(); })) << "the hold never began";
  }
  // Releases the render thread and steps until every job handed to it before now is over.
  void drainRenderer(EngineRenderer& renderer) {
    hold_->release();
    // The marker's own flag, not its state: a thread not yet started is not running either.
    auto marked = std::make_shared<bool>(false);
    rt::Ref<Body> marker = spawn([&renderer, marked] {
      renderer.run([] {});
      *marked = true;
    });
    EXPECT_TRUE(stepUntil(
        scheduler_, [&] { return *marked && hold_->holder().State() == rt::Thread::NotRunning; },
        processEvents))
        << "the render thread never came to the end of its jobs";
    for (int k = 0; k < 5; ++k) {
      scheduler_.advance(std::chrono::milliseconds(1));
      QCoreApplication::processEvents();
    }
  }

  static void processEvents() { QCoreApplication::processEvents(); }

  rt::ManualClock clock_;
  rt::Scheduler scheduler_{clock_};
  TestApp app_;
  std::optional<RenderHold> hold_;
};
