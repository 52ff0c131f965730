/*
 * Declares buffers, dates and errors. Readers take a const handle and editors a mutable one. Dates
 * are plain doubles, so arithmetic on them is ordinary floating point.
 */
#pragma once

// Core Foundation byte buffers, dates (seconds from 1 January 2001 00:00:00 GMT) and errors.

#include <string>

#include "os/corefoundation/CFBase.h"

using CFDataRef = const struct __CFData*;
using CFMutableDataRef = struct __CFData*;
using CFDateRef = const struct __CFDate*;
using CFErrorRef = struct __CFError*;
using CFAbsoluteTime = double;
using CFTimeInterval = double;

CFTypeID CFDataGetTypeID();
// Gives null for a negative length, or for a positive length with null bytes.
CFDataRef CFDataCreate(CFAllocatorRef alloc, const std::uint8_t* bytes, CFIndex length);
CFMutableDataRef CFDataCreateMutable(CFAllocatorRef alloc, CFIndex capacity);
CFMutableDataRef CFDataCreateMutableCopy(CFAllocatorRef alloc, CFIndex capacity, CFDataRef data);
CFIndex CFDataGetLength(CFDataRef data);
// Copies the range; a range outside the data copies nothing.
void CFDataGetBytes(CFDataRef data, CFRange range, std::uint8_t* buffer);
void CFDataAppendBytes(CFMutableDataRef data, const std::uint8_t* bytes, CFIndex length);
// The range must lie inside the data, or nothing changes; the replacement may be longer or shorter
// than the range.
void CFDataReplaceBytes(CFMutableDataRef data, CFRange range, const std::uint8_t* bytes,
                        CFIndex length);
// Behaves like replacing the range with zero bytes, under the same range rule.
void CFDataDeleteBytes(CFMutableDataRef data, CFRange range);

CFTypeID CFDateGetTypeID();
CFDateRef CFDateCreate(CFAllocatorRef alloc, CFAbsoluteTime at);
CFAbsoluteTime CFDateGetAbsoluteTime(CFDateRef date);
CFAbsoluteTime CFAbsoluteTimeGetCurrent();
// Seconds from 1 January 1904 to 1 January 2001.
extern const CFTimeInterval kCFAbsoluteTimeIntervalSince1904;

CFTypeID CFErrorGetTypeID();
CFErrorRef CFErrorCreate(CFAllocatorRef alloc, CFStringRef domain, CFIndex code,
                         const std::string& description);
CFIndex CFErrorGetCode(CFErrorRef error);
CFStringRef CFErrorGetDomain(CFErrorRef error);
CFStringRef CFErrorCopyDescription(CFErrorRef error);
