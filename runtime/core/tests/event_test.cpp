/*
 * Tests rt::Event, a single-handler slot called like a function. attach sets the handler, detach
 * clears it, and a call with no handler returns a value-initialized result, such as false or a nil
 * Ref, or nothing for void.
 */
#include <gtest/gtest.h>

#include <string>

#include "runtime/core/Event.h"
#include "runtime/core/Object.h"

namespace {

struct Item : rt::Object {};

TEST(Event, WithoutHandlerAnswersTheEmptyValue) {
  rt::Event<bool(int)> clicked;
  rt::Event<rt::Ref<Item>()> picked;
  rt::Event<void(const std::string&)> closed;
  EXPECT_FALSE(clicked(3));
  EXPECT_TRUE(picked().isNil());
  closed("nothing happens");
  EXPECT_FALSE(clicked.isAttached());
}

TEST(Event, HandlerTakesTheArgumentsAndAnswers) {
  rt::Event<bool(int, const std::string&)> keyDown;
  std::string seen;
  keyDown.attach([&](int key, const std::string& text) {
    seen = text + std::to_string(key);
    return key == 13;
  });
  EXPECT_TRUE(keyDown(13, "enter"));
  EXPECT_EQ(seen, "enter13");
  EXPECT_FALSE(keyDown(9, "tab"));
  keyDown.detach();
  EXPECT_FALSE(keyDown(13, "enter"));
}

// The 100-character capture lives on the heap, so if replacing the handler freed it during the
// call, reading tag afterwards would use freed memory. Event must keep the running handler alive
// until it returns, and only the next call reaches the new one.
TEST(Event, HandlerMayReplaceItselfWhileItRuns) {
  rt::Event<int()> action;
  int calls = 0;
  action.attach([&, tag = std::string(100, 'x')] {
    action.attach([] { return 2; });  // frees the running handler's own copy
    ++calls;
    return static_cast<int>(tag.size());
  });
  EXPECT_EQ(action(), 100);
  EXPECT_EQ(action(), 2);
  EXPECT_EQ(calls, 1);
}

}  // namespace
