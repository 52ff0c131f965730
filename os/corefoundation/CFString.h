#pragma once

// Core Foundation strings: immutable and mutable Unicode text held as UTF-16 code units.
// Bytes that are not valid UTF-8 are kept as the lone code units U+DC80..U+DCFF and written
// back as the same bytes, so a file name in any bytes survives the trip through a string.

#include <string>

#include "os/corefoundation/CFBase.h"

enum : CFStringEncoding {
  kCFStringEncodingMacRoman = 0,
  kCFStringEncodingWindowsLatin1 = 0x0500,
  kCFStringEncodingISOLatin1 = 0x0201,
  kCFStringEncodingASCII = 0x0600,
  kCFStringEncodingUnicode = 0x0100,
  kCFStringEncodingUTF8 = 0x08000100,
  kCFStringEncodingUTF16BE = 0x10000100,
  kCFStringEncodingUTF16LE = 0x14000100,
  kCFStringEncodingInvalidId = 0xFFFFFFFFu,
};

using CFLocaleRef = const struct __CFLocale*;

CFTypeID CFStringGetTypeID();
// Null for an encoding that is not known or bytes that it cannot read.
CFStringRef CFStringCreateWithCString(CFAllocatorRef alloc, const char* text,
                                      CFStringEncoding encoding);
CFStringRef CFStringCreateWithBytes(CFAllocatorRef alloc, const std::uint8_t* bytes, CFIndex length,
                                    CFStringEncoding encoding, Boolean externalRepresentation);
CFMutableStringRef CFStringCreateMutable(CFAllocatorRef alloc, CFIndex maxLength);
CFIndex CFStringGetLength(CFStringRef string);
// Bytes needed for length code units; -1 when that does not fit.
CFIndex CFStringGetMaximumSizeForEncoding(CFIndex length, CFStringEncoding encoding);
// False when the text and its terminating zero do not fit in size bytes.
Boolean CFStringGetCString(CFStringRef string, char* buffer, CFIndex size,
                           CFStringEncoding encoding);
// The three mutators change only strings made by CFStringCreateMutable.
void CFStringAppend(CFMutableStringRef string, CFStringRef appended);
void CFStringLowercase(CFMutableStringRef string, CFLocaleRef locale);
void CFStringUppercase(CFMutableStringRef string, CFLocaleRef locale);
CFLocaleRef CFLocaleGetSystem();
CFStringRef CFCopyDescription(CFTypeRef object);
CFStringRef CFCopyTypeIDDescription(CFTypeID type);
void CFShow(CFTypeRef object);

// For the other stand-ins: the text as UTF-8 (escaped bytes written back as themselves), and
// a new string from UTF-8 bytes.
std::string CFStringToUTF8(CFStringRef string);
CFStringRef CFStringFromUTF8(const std::string& utf8);
