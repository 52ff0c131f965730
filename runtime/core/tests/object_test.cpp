#include <gtest/gtest.h>

#include "runtime/core/Object.h"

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
