// The display functions over the real Qt screen (the offscreen platform in tests).
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

#include "os/corefoundation/CFNumber.h"
#include "os/corefoundation/CFRuntime.h"
#include "os/corefoundation/CFString.h"
#include "os/display/CGDisplay.h"

namespace {

// Gives -1 when the key is absent, so a missing entry fails the comparison with a real screen
// size.
int integer(CFDictionaryRef dict, const char* key) {
  CFStringRef name = CFStringCreateWithCString(nullptr, key, kCFStringEncodingUTF8);
  const void* value = CFDictionaryGetValue(dict, name);
  CFRelease(name);
  int out = -1;
  if (value) CFNumberGetValue(static_cast<CFNumberRef>(value), kCFNumberIntType, &out);
  return out;
}

// Must run while no QGuiApplication exists. CGMainDisplayID then gives 0, and 0 is also no
// service.
TEST(DisplayFunctions, NoApplicationMeansNoDisplay) {
  EXPECT_EQ(CGMainDisplayID(), kCGNullDirectDisplay);
  EXPECT_EQ(CGDisplayIOServicePort(CGMainDisplayID()), 0u);
  EXPECT_EQ(IODisplayCreateInfoDictionary(0, 0), nullptr);
}

TEST(DisplayFunctions, ThePrimaryScreenIsTheMainDisplay) {
  int argc = 1;
  char name[] = "display_functions_test";
  char* argv[] = {name, nullptr};
  // The application lives until the end of this test, so the later test functions see a primary
  // screen.
  QGuiApplication app(argc, argv);
  QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_NE(screen, nullptr);

  const CGDirectDisplayID display = CGMainDisplayID();
  ASSERT_NE(display, kCGNullDirectDisplay);
  CFDictionaryRef mode = CGDisplayCurrentMode(display);
  ASSERT_NE(mode, nullptr);
  EXPECT_EQ(integer(mode, "Width"), screen->size().width());
  EXPECT_EQ(integer(mode, "Height"), screen->size().height());

  const io_service_t port = CGDisplayIOServicePort(display);
  ASSERT_NE(port, 0u);
  CFDictionaryRef info = IODisplayCreateInfoDictionary(port, 0);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(integer(info, "DisplayHorizontalImageSize"), qRound(screen->physicalSize().width()));
  EXPECT_EQ(integer(info, "DisplayVerticalImageSize"), qRound(screen->physicalSize().height()));
  CFRelease(info);
  // Id 2 is not the main display, so the result is null.
  EXPECT_EQ(CGDisplayCurrentMode(display + 1), nullptr);
}

}  // namespace
