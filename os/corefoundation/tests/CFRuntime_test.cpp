#include "os/corefoundation/CFRuntime.h"

#include <gtest/gtest.h>

namespace {

int finalized = 0;

struct Probe : CFRuntimeBase {
  static CFTypeID typeID() {
    static const CFRuntimeClass cls{
        "Probe", [](CFTypeRef) { ++finalized; },
        [](CFTypeRef a, CFTypeRef b) -> Boolean {
          return static_cast<const Probe*>(a)->value == static_cast<const Probe*>(b)->value;
        },
        [](CFTypeRef o) -> CFHashCode { return static_cast<const Probe*>(o)->value; }, nullptr};
    static const CFTypeID id = CFRuntimeRegisterClass(&cls);
    return id;
  }
  explicit Probe(int v) : CFRuntimeBase(typeID()), value(v) {}
  int value;
};

TEST(CFRuntime, CountsAndFinalizesOnce) {
  finalized = 0;
  CFTypeRef p = new Probe(7);
  EXPECT_EQ(CFGetRetainCount(p), 1);
  EXPECT_EQ(CFRetain(p), p);
  EXPECT_EQ(CFGetRetainCount(p), 2);
  CFRelease(p);
  EXPECT_EQ(finalized, 0);
  CFRelease(p);
  EXPECT_EQ(finalized, 1);
}

TEST(CFRuntime, EqualityAndHashUseTheClassHooks) {
  CFTypeRef a = new Probe(3);
  CFTypeRef b = new Probe(3);
  CFTypeRef c = new Probe(4);
  EXPECT_TRUE(CFEqual(a, b));
  EXPECT_FALSE(CFEqual(a, c));
  EXPECT_FALSE(CFEqual(a, nullptr));
  EXPECT_EQ(CFHash(a), 3u);
  EXPECT_EQ(CFGetTypeID(a), Probe::typeID());
  EXPECT_NE(Probe::typeID(), 0u);
  EXPECT_EQ(std::string(CFRuntimeGetClass(Probe::typeID())->className), "Probe");
  EXPECT_EQ(CFRuntimeDescribe(a).rfind("<Probe 0x", 0), 0u);
  for (CFTypeRef o : {a, b, c}) CFRelease(o);
}

TEST(CFRuntime, NullIsAnsweredWithoutACrash) {
  EXPECT_EQ(CFRetain(nullptr), nullptr);
  CFRelease(nullptr);
  EXPECT_EQ(CFGetTypeID(nullptr), 0u);
  EXPECT_EQ(CFHash(nullptr), 0u);
  EXPECT_TRUE(CFEqual(nullptr, nullptr));
  EXPECT_EQ(CFRuntimeDescribe(nullptr), "");
}

}  // namespace
