// The loops of the wrappers let the other cooperative threads run.

#include <gtest/gtest.h>

#include <chrono>

#include "os/corefoundation/CFURL.h"
#include "os/corefoundation/FrameworkRegistry.h"
#include "platform/corefoundation/CFArray.h"
#include "platform/corefoundation/CFDictionary.h"
#include "platform/corefoundation/CFString.h"
#include "platform/corefoundation/CFURL.h"
#include "runtime/threads/ManualClock.h"
#include "runtime/threads/Scheduler.h"
#include "runtime/threads/Thread.h"

namespace CF = CoreFoundation;
using namespace std::chrono_literals;

namespace {

rt::ManualClock* gClock = nullptr;

// Counts the turns it is given: one for every yield point of the main context that finds its
// slice spent.
struct Counter : rt::Thread {
  int turns = 0;
  void Event_Run() override {
    for (;;) {
      ++turns;
      rt::Scheduler::current().yieldToNextThread();
    }
  }
};

// A string whose reference takes a long time to read: every yield point after it finds the
// slice spent.
class SlowString : public CF::CFString {
 public:
  explicit SlowString(const char* text) : CFString(rt::String(text)) {}
  CFTypeRef Reference() const override {
    gClock->advance(10ms);
    return CFString::Reference();
  }
};

Boolean slowFailure(CFURLRef, Boolean, std::uint8_t*, CFIndex) {
  gClock->advance(10ms);
  return false;
}

class YieldPoints : public ::testing::Test {
 protected:
  YieldPoints() {
    gClock = &clock;
    counter->Run();
    scheduler.runPass();  // the counter's first turn
    counter->turns = 0;
  }
  ~YieldPoints() override { gClock = nullptr; }

  rt::ManualClock clock;
  rt::Scheduler scheduler{clock};
  rt::Ref<Counter> counter = rt::New<Counter>();
};

rt::Ref<CF::CFTypeArray> slowStrings(int count) {
  auto strings = rt::New<CF::CFTypeArray>();
  for (int i = 0; i < count; ++i) strings->Append(rt::New<SlowString>("s"));
  return strings;
}

TEST_F(YieldPoints, PathYieldsAfterEveryFailedAttemptTheLastToo) {
  CF::CFURL url(rt::String("file:///tmp/x"));
  ASSERT_FALSE(url.IsNULL());
  os::FrameworkRegistry::function("Carbon.framework", "CFURLGetFileSystemRepresentation");
  os::FrameworkRegistry::addFunction(
      "Carbon.framework", "CFURLGetFileSystemRepresentation",
      reinterpret_cast<os::FrameworkRegistry::Function>(&slowFailure));
  EXPECT_EQ(url.Path(true), "");
  os::FrameworkRegistry::addFunction(
      "Carbon.framework", "CFURLGetFileSystemRepresentation",
      reinterpret_cast<os::FrameworkRegistry::Function>(&CFURLGetFileSystemRepresentation));
  EXPECT_EQ(counter->turns, 7);  // 1024, 2048, ... 65536 bytes: seven attempts
}

TEST_F(YieldPoints, CollectionsYieldOncePerElement) {
  CF::CFArray array(slowStrings(3));
  EXPECT_EQ(counter->turns, 3);
  counter->turns = 0;
  CF::CFDictionary dictionary(slowStrings(4), slowStrings(4));
  EXPECT_EQ(counter->turns, 4);
}

}  // namespace
