#pragma once

#include <QApplication>
#include <QMainWindow>
#include <chrono>
#include <optional>

#include "app/BrowserAdding.h"
#include "grid/PreviewControl.h"
#include "previews/EngineRenderer.h"
#include "previews/FT_Embroidery.h"
#include "previews/Globals.h"
#include "previews/ThreadPoolManager.h"
#include "runtime/threads/ManualClock.h"
#include "runtime/threads/Scheduler.h"
#include "runtime/ui/Window.h"
#include "runtime/ui/tests/support/TestQtApplication.h"
#include "support/EngineFixture.h"
#include "support/TestApp.h"

// A browser's grid in a window, with the real engine, the design file type and the thread
// pool on a virtual clock.
class BrowserFixture : public EngineFixture {
 protected:
  BrowserFixture() {
    FT_Embroidery::_Initialize();
    Globals::StopThreads = false;
    window_->addControl(grid_);
    window_->Show();
    adding_.PreviewControl1_Open();
    grid_->DropObject.attach([this](const rt::Ref<rt::DragItem>& item, int action) {
      adding_.PreviewControl1_DropObject(item, action);
    });
  }
  ~BrowserFixture() override {
    ThreadPoolManager::forgetInstance();
    window_->Close();
    // Closed windows let go of themselves once the loop has run.
    QCoreApplication::processEvents();
  }

  // Lets the pool's scanners run to the end.
  void runScanners() { scheduler_.advance(std::chrono::seconds(30)); }

  // The widgets below need the application first.
  QApplication& qt_ = testQtApplication();
  TestApp app_;
  rt::ManualClock clock_;
  // A render thread a test may start: it outlives the scheduler, whose threads may wait on it.
  std::optional<EngineRenderer> renderer_;
  rt::Scheduler scheduler_{clock_};
  rt::Ref<rt::Window> window_ = rt::New<rt::Window>(600, 400);
  rt::Ref<PreviewControl> grid_ = rt::New<PreviewControl>();
  BrowserAdding adding_{*grid_};
};
