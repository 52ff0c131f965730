#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "runtime/core/Object.h"
#include "runtime/core/Runtime.h"

namespace {

struct Probe : rt::Object {
  explicit Probe(bool* freed) : freed(freed) {}
  ~Probe() override { *freed = true; }
  int value() const { return 7; }
  bool* freed;
};
struct Other : rt::Object {};

TEST(Ref, FreesWithLastReference) {
  bool freed = false;
  {
    rt::Ref<Probe> a = rt::New<Probe>(&freed);
    rt::Ref<rt::Object> b = a;
    EXPECT_EQ(a->refCount(), 2);
    a = nullptr;
    EXPECT_FALSE(freed);
  }
  EXPECT_TRUE(freed);
}

struct Shared : rt::Object {
  explicit Shared(std::atomic<int>* frees) : frees(frees) {}
  ~Shared() override { frees->fetch_add(1); }
  std::atomic<int>* frees;
};

// Several OS threads copy and drop references to one object at once, the one that made it
// having dropped its own: the count stays exact, so the object is freed once, by whichever
// thread drops the last reference, and never while a reference is left.
TEST(Ref, ThreadsCopyingAndDroppingAtOnceFreeTheObjectOnce) {
  static constexpr int kThreads = 4, kRounds = 200, kHeld = 500;
  std::atomic<int> frees = 0;
  std::atomic<int> waiting = kThreads;
  std::vector<std::thread> threads;
  {
    rt::Ref<Shared> shared = rt::New<Shared>(&frees);
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([mine = shared, &waiting] {
        waiting.fetch_sub(1);
        while (waiting.load() > 0) std::this_thread::yield();  // all begin together
        std::vector<rt::Ref<Shared>> held;
        held.reserve(kHeld);
        for (int round = 0; round < kRounds; ++round) {
          for (int k = 0; k < kHeld; ++k) held.push_back(mine);
          EXPECT_GT(mine->refCount(), kHeld);
          held.clear();
        }
      });
    }
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(frees.load(), 1);
}

TEST(Ref, NilMemberCallRaises) {
  rt::Ref<Probe> nil;
  EXPECT_THROW(nil->value(), rt::NilObjectException);
  EXPECT_THROW(*nil, rt::NilObjectException);
}

TEST(Ref, CastAndIdentity) {
  bool freed = false;
  rt::Ref<rt::Object> o = rt::New<Probe>(&freed);
  EXPECT_EQ(o.as<Probe>()->value(), 7);
  EXPECT_TRUE(o.as<Other>().isNil());
  EXPECT_TRUE(o == o.as<Probe>());
  EXPECT_FALSE(o == rt::Ref<rt::Object>(rt::New<Other>()));
}

TEST(Exceptions, CarryMessageNumberAndClass) {
  try {
    throw rt::KeyNotFoundException("missing", 5);
  } catch (const rt::RuntimeException& e) {
    EXPECT_EQ(e.Message(), "missing");
    EXPECT_EQ(e.ErrorNumber(), 5);
    EXPECT_STREQ(e.className(), "KeyNotFoundException");
  }
}

}  // namespace

namespace census {
class Widget : public rt::Object {};
}  // namespace census

TEST(Census, ListsLiveObjectsOldestFirstAsACopy) {
  const auto before = rt::Runtime::ObjectCensus();
  rt::Ref<census::Widget> a = new census::Widget;
  rt::Ref<census::Widget> b = new census::Widget;
  rt::Ref<census::Widget> alsoB = b;
  auto records = rt::Runtime::ObjectCensus();
  ASSERT_EQ(records.size(), before.size() + 2);
  EXPECT_EQ(rt::Runtime::ObjectCount(), static_cast<long>(records.size()));
  const auto& ra = records[records.size() - 2];
  const auto& rb = records.back();
  EXPECT_EQ(ra.id, a->objectID());
  EXPECT_EQ(ra.className, "census::Widget");
  EXPECT_EQ(ra.refs, 1);
  EXPECT_EQ(rb.refs, 2);
  EXPECT_LT(ra.id, rb.id);

  // Freeing objects after the snapshot leaves it whole; the list itself stays linked.
  a = nullptr;
  EXPECT_EQ(records.back().id, b->objectID());
  const auto after = rt::Runtime::ObjectCensus();
  ASSERT_EQ(after.size(), before.size() + 1);
  EXPECT_EQ(after.back().id, b->objectID());
}

TEST(Census, MemoryUsedCountsAHeldBlock) {
  constexpr std::size_t kBlock = 4 << 20;
  const std::uint64_t before = rt::Runtime::MemoryUsed();
  std::vector<char> block(kBlock, 'x');
  // Whoever serves the heap (malloc, or a sanitizer's allocator) counts the block while held.
  EXPECT_GE(rt::Runtime::MemoryUsed(), before + kBlock);
  EXPECT_EQ(block[kBlock - 1], 'x');
}
