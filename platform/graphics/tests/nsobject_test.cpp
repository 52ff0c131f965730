#include <gtest/gtest.h>

#include <QCoreApplication>
#include <type_traits>

#include "os/corefoundation/CFRuntime.h"
#include "os/objc/ObjCRuntime.h"
#include "platform/graphics/CGColorSpace.h"
#include "platform/graphics/NSImage.h"
#include "platform/graphics/NSObject.h"

using Cocoa::NSObject;
using os::objc::id;

namespace {

// A new plain object whose one count the caller owns.
id newObject() {
  return NSObject::Initialize(NSObject::Allocate("NSObject"));
}

CFIndex count(id object) {
  return CFGetRetainCount(object);
}

// Retain answers the wrapper itself as a counted reference, so a wrapper that no counted
// reference made (one on the stack) cannot exist.
static_assert(!std::is_destructible_v<NSObject>);
static_assert(!std::is_destructible_v<Cocoa::NSImage>);

}  // namespace

TEST(CocoaObject, AWrapperHoldsExactlyOneCount) {
  for (const bool owned : {false, true}) {
    SCOPED_TRACE(owned);
    id object = newObject();      // the test's own count
    if (owned) CFRetain(object);  // the count the wrapper takes over
    {
      auto wrapper = rt::New<NSObject>(object, owned);
      EXPECT_EQ(count(object), 2);
    }
    EXPECT_EQ(count(object), 1);  // freeing the wrapper gave back one count
    CFRelease(object);
  }
  // A wrapper of nil sends nothing, whatever the flag.
  for (const bool owned : {false, true}) rt::New<NSObject>(nullptr, owned);
}

TEST(CocoaObject, RetainReleaseAndRetainAnswerTheWrapper) {
  id object = newObject();
  auto wrapper = rt::New<NSObject>(object, true);
  auto same = wrapper->Retain();
  EXPECT_EQ(same.get(), wrapper.get());
  EXPECT_EQ(count(object), 2);
  wrapper->Release();
  EXPECT_EQ(count(object), 1);
  EXPECT_EQ(wrapper->ID(), object);  // the members leave the pointer alone

  auto nil = rt::New<NSObject>(nullptr, false);
  EXPECT_EQ(nil->Retain(), nullptr);
  nil->Release();
  nil->Autorelease();
}

// Release gives back only a count the caller added with Retain: one more would leave the
// wrapper's own count to a freed object. It raises and changes nothing.
TEST(Wrappers, AReleaseWithoutARetainRaisesAndKeepsTheWrappersCount) {
  id object = newObject();
  auto cocoa = rt::New<NSObject>(object, true);
  cocoa->Retain();
  cocoa->Release();
  EXPECT_THROW(cocoa->Release(), rt::RuntimeException);
  cocoa->Retain();
  cocoa->Autorelease();  // an autorelease gives the count back too
  EXPECT_THROW(cocoa->Autorelease(), rt::RuntimeException);
  EXPECT_EQ(count(object), 1);

  auto space = CoreGraphics::CGColorSpace::GenericRGB();
  const std::int32_t before = space->RefCount();
  space->Retain();
  space->Release();
  EXPECT_THROW(space->Release(), rt::RuntimeException);
  EXPECT_EQ(space->RefCount(), before);
}

TEST(CocoaObject, NativeExceptionKeepsItsObjectUntilTheCallerIsDone) {
  auto wrapper = rt::New<NSObject>(newObject(), true);
  try {
    NSObject::Send<void>(wrapper->ID(), "noSuchMessage");
    FAIL() << "no exception";
  } catch (const rt::ObjCException& e) {
    auto* thrown = static_cast<id>(e.handle());
    ASSERT_NE(thrown, nullptr);
    // The native exception is gone by now; the runtime exception keeps its object alive.
    EXPECT_EQ(thrown->isa()->name(), "NSException");
    EXPECT_EQ(count(thrown), 1);
    const rt::ObjCException copy = e;
    EXPECT_EQ(copy.handle(), e.handle());
  }
  EXPECT_EQ(count(wrapper->ID()), 1);  // the wrapper keeps its count
}

// With no event loop there is no pool: an autorelease is a release at once.
TEST(CocoaObject, AutoreleaseWithoutAnEventLoopReleasesAtOnce) {
  ASSERT_EQ(QCoreApplication::instance(), nullptr);
  auto wrapper = rt::New<NSObject>(newObject(), true);
  wrapper->Retain();
  wrapper->Autorelease();
  EXPECT_EQ(count(wrapper->ID()), 1);
}

// With one, the count goes back when the loop has finished its turn.
TEST(CocoaObject, AutoreleasePoolIsDrainedByTheEventLoop) {
  char name[] = "nsobject_test";
  char* argv[] = {name, nullptr};
  int argc = 1;
  QCoreApplication app(argc, argv);
  auto wrapper = rt::New<NSObject>(newObject(), true);
  wrapper->Retain();
  wrapper->Retain();
  wrapper->Autorelease();
  wrapper->Autorelease();
  EXPECT_EQ(count(wrapper->ID()), 3);
  QCoreApplication::processEvents();
  EXPECT_EQ(count(wrapper->ID()), 1);
}
