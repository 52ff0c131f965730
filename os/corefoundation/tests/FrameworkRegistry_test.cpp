/*
 * Tests the framework registry through its public calls: built-in look-ups in Carbon.framework,
 * hiding and unhiding names, and the recorder together with a loader added after the built-ins
 * ran. The registry is process-wide, so names added here stay registered for the tests that
 * follow.
 */
#include "os/corefoundation/FrameworkRegistry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "os/corefoundation/CFRuntime.h"

namespace {

using os::FrameworkRegistry;

int answer() {
  return 42;
}
const double kInterval = 3.5;

TEST(FrameworkRegistry, FindsTheCoreFoundationFunctionsInCarbon) {
  auto retainCount =
      FrameworkRegistry::functionAs<CFIndex (*)(CFTypeRef)>("Carbon.framework", "CFGetRetainCount");
  ASSERT_NE(retainCount, nullptr);
  // The Carbon entry reaches the runtime's own CFGetRetainCount, which answers 0 for null.
  EXPECT_EQ(retainCount(nullptr), 0);
  EXPECT_EQ(FrameworkRegistry::function("Carbon.framework", "NoSuchFunction"), nullptr);
  EXPECT_EQ(FrameworkRegistry::function("NoSuch.framework", "CFRetain"), nullptr);
}

TEST(FrameworkRegistry, HidingANameTakesEffectAtTheNextLookUp) {
  FrameworkRegistry::addFunction("Test.framework", "answer",
                                 reinterpret_cast<FrameworkRegistry::Function>(&answer));
  FrameworkRegistry::addData("Test.framework", "kInterval", &kInterval);
  EXPECT_NE(FrameworkRegistry::function("Test.framework", "answer"), nullptr);
  // Both the function and the data name are hidden, then unhidden. The entries stay in their
  // tables throughout and come back unchanged.
  FrameworkRegistry::setHidden("Test.framework", "answer", true);
  FrameworkRegistry::setHidden("Test.framework", "kInterval", true);
  EXPECT_EQ(FrameworkRegistry::function("Test.framework", "answer"), nullptr);
  EXPECT_EQ(FrameworkRegistry::data("Test.framework", "kInterval"), nullptr);
  FrameworkRegistry::setHidden("Test.framework", "answer", false);
  FrameworkRegistry::setHidden("Test.framework", "kInterval", false);
  auto fn = FrameworkRegistry::functionAs<int (*)()>("Test.framework", "answer");
  ASSERT_NE(fn, nullptr);
  EXPECT_EQ(fn(), 42);
  EXPECT_EQ(FrameworkRegistry::data("Test.framework", "kInterval"), &kInterval);
}

TEST(FrameworkRegistry, RecordsEveryLookUpAndRunsLateLoaders) {
  std::vector<std::string> seen;
  FrameworkRegistry::setRecorder(
      [&](const std::string& fw, const std::string& name) { seen.push_back(fw + "/" + name); });
  // A lambda without captures converts to the Loader function pointer. It runs at the first
  // look-up in Late.framework.
  FrameworkRegistry::addLoader("Late.framework", [] {
    FrameworkRegistry::addFunction("Late.framework", "answer",
                                   reinterpret_cast<FrameworkRegistry::Function>(&answer));
  });
  EXPECT_NE(FrameworkRegistry::function("Late.framework", "answer"), nullptr);
  // The second look-up finds no pending loader and is still recorded, which gives two entries.
  EXPECT_NE(FrameworkRegistry::function("Late.framework", "answer"), nullptr);
  // Cleared before seen goes out of scope, because the recorder holds a reference to it and every
  // later look-up would call it.
  FrameworkRegistry::setRecorder(nullptr);
  EXPECT_EQ(seen, (std::vector<std::string>{"Late.framework/answer", "Late.framework/answer"}));
}

}  // namespace
