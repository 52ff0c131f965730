#include "previews/Display.h"

#include <cstdint>

#include "os/corefoundation/CFBase.h"
#include "os/corefoundation/CFNumber.h"
#include "os/display/CGDisplay.h"
#include "platform/corefoundation/LateBound.h"

namespace Display {

namespace {

using CoreFoundation::LateBound;

const std::string kIOKitFramework = "IOKit.framework";
// The platform's plain int.
constexpr CFNumberType kIntNumberType = 9;
constexpr CFStringEncoding kUTF8 = 0x08000100;
constexpr int kNoDisplayInfo = 1000;

// Each function is called through its own type: a call through any other is undefined.
using CFDictionaryGetValueFn = const void* (*)(CFDictionaryRef, const void*);
using CFNumberGetValueFn = Boolean (*)(CFNumberRef, CFNumberType, void*);
using IODisplayCreateInfoDictionaryFn = CFDictionaryRef (*)(io_service_t, IOOptionBits);
using CGDisplayCurrentModeFn = CFDictionaryRef (*)(CGDirectDisplayID);

}  // namespace

std::int32_t GetIntFromDictionaryForKey(const void* dict, const rt::String& key) {
  auto makeString = LateBound<CFStringRef (*)(CFAllocatorRef, const char*, CFStringEncoding)>(
      "CFStringCreateWithCString");
  auto getValue = LateBound<CFDictionaryGetValueFn>("CFDictionaryGetValue");
  auto release = LateBound<void (*)(CFTypeRef)>("CFRelease");
  CFStringRef name = makeString(nullptr, key.toStdString().c_str(), kUTF8);
  const void* value = getValue(static_cast<CFDictionaryRef>(dict), name);
  release(name);
  if (!value) return 0;
  auto typeOf = LateBound<CFTypeID (*)(CFTypeRef)>("CFGetTypeID");
  auto numberType = LateBound<CFTypeID (*)()>("CFNumberGetTypeID");
  if (typeOf(value) != numberType()) return 0;
  std::int32_t out = 0;
  LateBound<CFNumberGetValueFn>("CFNumberGetValue")(static_cast<CFNumberRef>(value), kIntNumberType,
                                                    &out);
  return out;
}

int GetDisplayDPmm(const void* mode, std::uint32_t display, double& h, double& v) {
  const io_service_t port =
      LateBound<io_service_t (*)(CGDirectDisplayID)>("CGDisplayIOServicePort")(display);
  if (port == 0) return kNoDisplayInfo;
  const CFDictionaryRef info = LateBound<IODisplayCreateInfoDictionaryFn>(
      "IODisplayCreateInfoDictionary", kIOKitFramework)(port, 0);
  if (!info) return kNoDisplayInfo;
  const std::int32_t wideMM = GetIntFromDictionaryForKey(info, "DisplayHorizontalImageSize");
  const std::int32_t highMM = GetIntFromDictionaryForKey(info, "DisplayVerticalImageSize");
  LateBound<void (*)(CFTypeRef)>("CFRelease")(info);
  // A display that does not report its size would make the ratios infinite.
  if (wideMM <= 0 || highMM <= 0) return kNoDisplayInfo;
  h = static_cast<double>(GetIntFromDictionaryForKey(mode, "Width")) / wideMM;
  v = static_cast<double>(GetIntFromDictionaryForKey(mode, "Height")) / highMM;
  return 0;
}

void DPmm(double& h, double& v) {
  os::registerDisplayFunctions();
  auto mainDisplay = [] { return LateBound<CGDirectDisplayID (*)()>("CGMainDisplayID")(); };
  const CFDictionaryRef mode =
      LateBound<CGDisplayCurrentModeFn>("CGDisplayCurrentMode")(mainDisplay());
  if (GetDisplayDPmm(mode, mainDisplay(), h, v) != 0) {
    h = -1;
    v = -1;
  }
}

}  // namespace Display
