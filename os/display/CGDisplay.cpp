/*
 * Answers the Core Graphics and IOKit display calls for a single display, id 1, whose figures come
 * from a replaceable source or else from Qt's primary screen. Each public function first asks
 * display(), which refuses any other id and yields nothing when there is no application or no
 * screen. The mode dictionary is rebuilt on each call, and the one before it is released. The info
 * dictionary is new and belongs to the caller. registerDisplayFunctions publishes the four
 * functions by name, and does so once.
 */
#include "os/display/CGDisplay.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>
#include <mutex>
#include <string>

#include "os/corefoundation/CFNumber.h"
#include "os/corefoundation/CFRuntime.h"
#include "os/corefoundation/CFString.h"
#include "os/corefoundation/FrameworkRegistry.h"

namespace {

// The only id that is answered; CGDisplayIOServicePort hands back this same value as the service
// handle.
constexpr CGDirectDisplayID kMainDisplay = 1;

std::optional<os::DisplayInfo> primaryScreen() {
  // Before a QGuiApplication exists qGuiApp is null, so every call reports no display.
  if (!qGuiApp) return std::nullopt;
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return std::nullopt;
  // Millimetres are rounded to the nearest integer, so 296.6 becomes 297.
  const QSizeF millimetres = screen->physicalSize();
  return os::DisplayInfo{screen->size().width(), screen->size().height(),
                         static_cast<int>(std::lround(millimetres.width())),
                         static_cast<int>(std::lround(millimetres.height()))};
}

os::DisplaySource& source() {
  // An empty std::function tests false, which sends display() back to Qt's screen.
  static os::DisplaySource s;
  return s;
}

// Takes uintptr_t so that display ids and service handles are both checked here; any value but 1,
// 0 included, yields nothing.
std::optional<os::DisplayInfo> display(std::uintptr_t id) {
  if (id != kMainDisplay) return std::nullopt;
  return source() ? source()() : primaryScreen();
}

void setInteger(CFMutableDictionaryRef dict, const char* key, int value) {
  CFStringRef name = CFStringCreateWithCString(nullptr, key, kCFStringEncodingUTF8);
  CFNumberRef number = CFNumberCreate(nullptr, kCFNumberIntType, &value);
  // The kCFType callbacks make the dictionary retain the key and the number, so the references
  // created here are given back.
  CFDictionarySetValue(dict, name, number);
  CFRelease(number);
  CFRelease(name);
}

CFMutableDictionaryRef newDictionary() {
  return CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks,
                                   &kCFTypeDictionaryValueCallBacks);
}

template <class F>
os::FrameworkRegistry::Function exported(F* function) {
  // The registry stores every function as one generic pointer type; callers must cast it back to
  // the real signature.
  return reinterpret_cast<os::FrameworkRegistry::Function>(function);
}

}  // namespace

CGDirectDisplayID CGMainDisplayID() {
  return display(kMainDisplay) ? kMainDisplay : kCGNullDirectDisplay;
}

CFDictionaryRef CGDisplayCurrentMode(CGDirectDisplayID id) {
  // The system keeps the last mode it answered.
  static CFMutableDictionaryRef current = nullptr;
  const std::optional<os::DisplayInfo> info = display(id);
  if (!info) return nullptr;
  // A dictionary from an earlier call becomes invalid here. An unknown id returns above and leaves
  // the kept one alone.
  if (current) CFRelease(current);
  current = newDictionary();
  setInteger(current, "Width", info->widthPixels);
  setInteger(current, "Height", info->heightPixels);
  return current;
}

io_service_t CGDisplayIOServicePort(CGDirectDisplayID id) {
  return display(id) ? io_service_t{id} : 0;
}

CFDictionaryRef IODisplayCreateInfoDictionary(io_service_t service, IOOptionBits) {
  const std::optional<os::DisplayInfo> info = display(service);
  if (!info) return nullptr;
  CFMutableDictionaryRef dict = newDictionary();
  // Sizes of 0 or less are left out rather than stored.
  if (info->widthMillimetres > 0)
    setInteger(dict, "DisplayHorizontalImageSize", info->widthMillimetres);
  if (info->heightMillimetres > 0)
    setInteger(dict, "DisplayVerticalImageSize", info->heightMillimetres);
  return dict;
}

namespace os {

void registerDisplayFunctions() {
  static std::once_flag once;
  // Repeated calls add nothing twice.
  std::call_once(once, [] {
    FrameworkRegistry::addFunction("Carbon.framework", "CGMainDisplayID",
                                   exported(&CGMainDisplayID));
    FrameworkRegistry::addFunction("Carbon.framework", "CGDisplayCurrentMode",
                                   exported(&CGDisplayCurrentMode));
    FrameworkRegistry::addFunction("Carbon.framework", "CGDisplayIOServicePort",
                                   exported(&CGDisplayIOServicePort));
    FrameworkRegistry::addFunction("IOKit.framework", "IODisplayCreateInfoDictionary",
                                   exported(&IODisplayCreateInfoDictionary));
  });
}

void setDisplaySource(DisplaySource s) {
  source() = std::move(s);
}

}  // namespace os
