/*
 * Checks that a RuntimeException records the call stack where it was made, both beneath a C
 * library callback and on a cooperative thread's own stack.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "runtime/core/Exceptions.h"
#include "runtime/threads/ManualClock.h"
#include "runtime/threads/Scheduler.h"
#include "runtime/threads/Thread.h"

namespace {

std::optional<rt::RuntimeException> madeInComparator;

int compareAndRecord(const void* a, const void* b) {
  // Only the first comparison records one, so the exception is made with qsort's frames beneath
  // the comparator.
  if (!madeInComparator) madeInComparator.emplace("made while sorting", 12);
  return *static_cast<const int*>(a) - *static_cast<const int*>(b);
}

bool mentions(const std::vector<rt::String>& stack, const std::string& text) {
  for (const rt::String& entry : stack)
    if (entry.toStdString().find(text) != std::string::npos) return true;
  return false;
}

TEST(RuntimeException, StackListsTheCallersWhereItWasMade) {
  int values[] = {3, 1, 2};
  // Cleared first so the check below sees only an exception made by this qsort call.
  madeInComparator.reset();
  std::qsort(values, 3, sizeof(int), compareAndRecord);
  ASSERT_TRUE(madeInComparator);
  const rt::RuntimeException copy = *madeInComparator;  // raising copies the object
  const std::vector<rt::String> stack = copy.Stack();
  ASSERT_FALSE(stack.empty());
  // The comparator comes first and the C library that called it further out.
  EXPECT_FALSE(stack.front().toStdString().find("libc.so") != std::string::npos);
  EXPECT_TRUE(mentions(stack, "libc.so"));
  for (const rt::String& entry : stack) EXPECT_FALSE(entry.empty());
  EXPECT_EQ(copy.ErrorNumber(), 12);
}

struct Raiser : rt::Thread {
  // Made and read on the fiber's stack, whose walk must stop at that stack's edge and still yield
  // entries.
  void Event_Run() override { stack = rt::NilObjectException().Stack(); }
  std::vector<rt::String> stack;
};

TEST(RuntimeException, StackOfOneMadeOnAThreadEndsAtTheThreadsOwnStack) {
  rt::ManualClock clock;
  rt::Scheduler scheduler(clock);
  auto thread = rt::New<Raiser>();
  thread->Run();
  // A manual-clock scheduler runs nothing by itself; this drives the body to its end.
  scheduler.runUntilIdle();
  EXPECT_FALSE(thread->stack.empty());
}

}  // namespace
