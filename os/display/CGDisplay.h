#pragma once

// The main display as the Core Graphics and IOKit display functions describe it, over Qt's
// primary screen: its current mode (pixels) and its information dictionary (physical image
// size in millimetres). Callers find these functions by name: "CGMainDisplayID",
// "CGDisplayCurrentMode" and "CGDisplayIOServicePort" in "Carbon.framework",
// "IODisplayCreateInfoDictionary" in "IOKit.framework".

#include <cstdint>
#include <functional>
#include <optional>

#include "os/corefoundation/CFArray.h"

using CGDirectDisplayID = std::uint32_t;
// Service handles are pointer-sized, never squeezed through 32 bits.
using io_service_t = std::uintptr_t;
using IOOptionBits = std::uint32_t;

inline constexpr CGDirectDisplayID kCGNullDirectDisplay = 0;

// The main display; kCGNullDirectDisplay when there is no screen.
CGDirectDisplayID CGMainDisplayID();
// The display's current mode: "Width" and "Height" in pixels. The dictionary belongs to the
// system and stays valid until the next call. Null for an unknown display.
CFDictionaryRef CGDisplayCurrentMode(CGDirectDisplayID display);
// The display's service; 0 when there is none.
io_service_t CGDisplayIOServicePort(CGDirectDisplayID display);
// A new dictionary with "DisplayHorizontalImageSize" and "DisplayVerticalImageSize" in
// millimetres, each left out when the display does not report it. Null for no service.
CFDictionaryRef IODisplayCreateInfoDictionary(io_service_t service, IOOptionBits options);

namespace os {

// What a display reports: its size in pixels and its physical size in millimetres (0 when
// unknown).
struct DisplayInfo {
  int widthPixels = 0;
  int heightPixels = 0;
  int widthMillimetres = 0;
  int heightMillimetres = 0;
};
using DisplaySource = std::function<std::optional<DisplayInfo>()>;

// Adds the display functions to their frameworks; later calls do nothing.
void registerDisplayFunctions();

// Test seam: where the display's figures come from; an empty source restores Qt's primary
// screen.
void setDisplaySource(DisplaySource source);

}  // namespace os
