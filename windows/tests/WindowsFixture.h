#pragma once

#include <QApplication>

#include "os/display/CGDisplay.h"
#include "previews/DST_Preview.h"
#include "previews/Globals.h"
#include "runtime/threads/ManualClock.h"
#include "runtime/threads/Scheduler.h"
#include "runtime/ui/tests/support/TestQtApplication.h"
#include "support/EngineFixture.h"
#include "support/TestApp.h"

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

  rt::ManualClock clock_;
  rt::Scheduler scheduler_{clock_};
  TestApp app_;
};
