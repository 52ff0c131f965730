#pragma once

// The basic types of the Core Foundation stand-ins. Sizes follow the LP64 layout: indexes,
// hash codes and type identifiers are as wide as a pointer, so nothing is ever squeezed
// through 32 bits.

#include <cstdint>

using Boolean = unsigned char;
using CFIndex = std::intptr_t;
using CFTypeID = std::uintptr_t;
using CFHashCode = std::uintptr_t;
using CFOptionFlags = std::uintptr_t;
using CFStringEncoding = std::uint32_t;

using CFTypeRef = const void*;
using CFAllocatorRef = const void*;
using CFStringRef = const struct __CFString*;
using CFMutableStringRef = struct __CFString*;

struct CFRange {
  CFIndex location;
  CFIndex length;
};

inline CFRange CFRangeMake(CFIndex location, CFIndex length) {
  return {location, length};
}
