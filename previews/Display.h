#pragma once

#include <cstdint>

#include "runtime/core/String.h"

// The main display's resolution in pixels per millimetre, from its current mode and the
// physical size it reports. The system functions are looked up by name at every call; a
// missing one raises FunctionNotFoundException.
namespace Display {

// Horizontal and vertical pixels per millimetre, or both -1 when the display reports no
// physical size (none, or 0 in either direction).
void DPmm(double& h, double& v);

// For a display mode and display: sets h and v and answers 0, or answers 1000 and leaves them.
int GetDisplayDPmm(const void* mode, std::uint32_t display, double& h, double& v);

// The integer under key in a dictionary; 0 when absent or not a number.
std::int32_t GetIntFromDictionaryForKey(const void* dict, const rt::String& key);

}  // namespace Display
