/*
 * Works out the main display's pixels per millimetre. The current display mode gives the pixel
 * width and height, the IOKit info dictionary of the display's service port gives the image size
 * in millimetres, and each ratio is pixels over millimetres. Every CoreFoundation, CoreGraphics
 * and IOKit function is bound by name when it is called, and IODisplayCreateInfoDictionary is
 * looked up in IOKit's framework.
 */
#include "previews/Display.h"

#include <cstdint>

#include "os/corefoundation/CFArray.h"
#include "os/corefoundation/CFBase.h"
#include "os/corefoundation/CFNumber.h"
#include "os/corefoundation/CFRuntime.h"
#include "os/corefoundation/CFString.h"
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

}  // namespace

std::int32_t GetIntFromDictionaryForKey(const void* dict, const rt::String& key) {
  auto makeString = BRODELLE_LOOKUP(LateBound, ::CFStringCreateWithCString);
  auto getValue = BRODELLE_LOOKUP(LateBound, ::CFDictionaryGetValue);
  auto release = BRODELLE_LOOKUP(LateBound, ::CFRelease);
  // The key string comes from a Create call, so it is owned here and released as soon as the
  // lookup is done; the value found is not owned and is not released.
  CFStringRef name = makeString(nullptr, key.toStdString().c_str(), kUTF8);
  const void* value = getValue(static_cast<CFDictionaryRef>(dict), name);
  release(name);
  if (!value) return 0;
  auto typeOf = BRODELLE_LOOKUP(LateBound, ::CFGetTypeID);
  auto numberType = BRODELLE_LOOKUP(LateBound, ::CFNumberGetTypeID);
  if (typeOf(value) != numberType()) return 0;
  std::int32_t out = 0;
  auto getNumber = BRODELLE_LOOKUP(LateBound, ::CFNumberGetValue);
  getNumber(static_cast<CFNumberRef>(value), kIntNumberType, &out);
  return out;
}

int GetDisplayDPmm(const void* mode, std::uint32_t display, double& h, double& v) {
  const io_service_t port = BRODELLE_LOOKUP(LateBound, ::CGDisplayIOServicePort)(display);
  if (port == 0) return kNoDisplayInfo;
  const CFDictionaryRef info =
      BRODELLE_LOOKUP(LateBound, ::IODisplayCreateInfoDictionary, kIOKitFramework)(port, 0);
  if (!info) return kNoDisplayInfo;
  const std::int32_t wideMM = GetIntFromDictionaryForKey(info, "DisplayHorizontalImageSize");
  const std::int32_t highMM = GetIntFromDictionaryForKey(info, "DisplayVerticalImageSize");
  // The info dictionary is released only after both sizes have been read from it.
  BRODELLE_LOOKUP(LateBound, ::CFRelease)(info);
  // A display that does not report its size would make the ratios infinite.
  if (wideMM <= 0 || highMM <= 0) return kNoDisplayInfo;
  // For a mode 2560 pixels wide on a display reporting 600 mm, h is 2560 / 600, about 4.27.
  h = static_cast<double>(GetIntFromDictionaryForKey(mode, "Width")) / wideMM;
  v = static_cast<double>(GetIntFromDictionaryForKey(mode, "Height")) / highMM;
  return 0;
}

void DPmm(double& h, double& v) {
  os::registerDisplayFunctions();
  auto mainDisplay = [] { return BRODELLE_LOOKUP(LateBound, ::CGMainDisplayID)(); };
  const CFDictionaryRef mode = BRODELLE_LOOKUP(LateBound, ::CGDisplayCurrentMode)(mainDisplay());
  // When it fails, both h and v are set to -1 rather than left as GetDisplayDPmm leaves them.
  if (GetDisplayDPmm(mode, mainDisplay(), h, v) != 0) {
    h = -1;
    v = -1;
  }
}

}  // namespace Display
