/*
 * Registers itself as the application services instance for its lifetime and serves a fallback
 * alert design read from ALERT_DESIGN_PATH. Yields and current-thread queries go to the current
 * scheduler when there is one.
 */
#include "support/TestApp.h"

#include "runtime/threads/Scheduler.h"

TestApp::TestApp() : alert(rt::New<hoopkit::EM_File>(rt::New<rt::FolderItem>(ALERT_DESIGN_PATH))) {
  ApplicationServices::setInstance(this);
}

TestApp::~TestApp() {
  ApplicationServices::setInstance(nullptr);
}

void TestApp::YieldToNextThread() {
  if (rt::Scheduler* scheduler = rt::Scheduler::currentOrNull()) scheduler->yieldToNextThread();
}

rt::Ref<rt::Thread> TestApp::CurrentThread() const {
  rt::Scheduler* scheduler = rt::Scheduler::currentOrNull();
  // Without a current scheduler the answer is a nil thread.
  return scheduler ? scheduler->currentThread() : nullptr;
}
