/*
 * Tests the runtime's reference counting, class hooks and null handling with a small registered
 * class, Probe, whose finalizer counts its calls in a global. Two stress tests build chains
 * 200,000 links long, one of nested arrays and one of relative URLs, and check that they are freed
 * or that they resolve and compare correctly.
 */
#include "os/corefoundation/CFRuntime.h"

#include <gtest/gtest.h>

#include "os/corefoundation/CFArray.h"
#include "os/corefoundation/CFString.h"
#include "os/corefoundation/CFURL.h"

namespace {

// Every Probe finalizes into this one counter, so each test that checks it resets it first.
int finalized = 0;

struct Probe : CFRuntimeBase {
  static CFTypeID typeID() {
    // The class's name, a finalizer that only counts, equality and hash both taken from value, and
    // null for the last entry.
    static const CFRuntimeClass cls{
        "Probe", [](CFTypeRef) { ++finalized; },
        [](CFTypeRef a, CFTypeRef b) -> Boolean {
          return static_cast<const Probe*>(a)->value == static_cast<const Probe*>(b)->value;
        },
        [](CFTypeRef o) -> CFHashCode { return static_cast<const Probe*>(o)->value; }, nullptr};
    // The function-local static registers the class once, on the first call, so every Probe shares
    // one type ID.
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
  // rfind at position 0 checks that the description starts with "<Probe 0x".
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

// However long a chain of objects, each holding the next, freeing it takes no more stack than
// freeing one object: arrays nested 200,000 deep, with a probe at the bottom, go with the last
// count of the outermost, before CFRelease returns.
TEST(CFRuntime, ArraysNestedAtAnyDepthAreFreed) {
  finalized = 0;
  CFTypeRef probe = new Probe(1);
  CFMutableArrayRef array = CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks);
  CFArrayAppendValue(array, probe);
  // The array's callbacks retain what is appended. Releasing here leaves each container as the
  // sole owner of what it holds.
  CFRelease(probe);
  for (int depth = 1; depth < 200000; ++depth) {
    CFMutableArrayRef outer = CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks);
    CFArrayAppendValue(outer, array);
    CFRelease(array);
    array = outer;
  }
  EXPECT_EQ(finalized, 0);
  CFRelease(array);
  EXPECT_EQ(finalized, 1);
}

// A chain of 200,000 URLs, each relative to the one before, resolves, compares and is freed.
TEST(CFRuntime, URLsRelativeToURLsAtAnyLengthResolveCompareAndAreFreed) {
  const auto chain = [] {
    CFStringRef text = CFStringFromUTF8("http://example.org/a/");
    CFURLRef url = CFURLCreateWithString(nullptr, text, nullptr);
    CFRelease(text);
    text = CFStringFromUTF8("b/../c");
    for (int length = 1; length < 200000; ++length) {
      CFURLRef next = CFURLCreateWithString(nullptr, text, url);
      CFRelease(url);
      url = next;
    }
    CFRelease(text);
    return url;
  };
  // The two chains are built independently, so CFEqual compares distinct objects of equal content.
  CFURLRef url = chain(), same = chain();
  CFURLRef absolute = CFURLCopyAbsoluteURL(url);
  ASSERT_TRUE(absolute);
  EXPECT_EQ(CFStringToUTF8(CFURLGetString(absolute)), "http://example.org/a/c");
  EXPECT_TRUE(CFEqual(url, same));
  for (CFURLRef u : {absolute, url, same}) CFRelease(u);
}

}  // namespace
