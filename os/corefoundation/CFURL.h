#pragma once

// Core Foundation URLs: RFC 3986 text, optionally relative to a base URL. File-system paths
// become file: URLs with every byte outside the path characters percent-encoded, so any
// name, in any bytes, maps to one URL and back.

#include "os/corefoundation/CFBase.h"

using CFURLRef = const struct __CFURL*;
using CFURLPathStyle = CFIndex;
enum : CFURLPathStyle { kCFURLPOSIXPathStyle = 0, kCFURLHFSPathStyle = 1 };

CFTypeID CFURLGetTypeID();
// Null for text that is no URL.
CFURLRef CFURLCreateWithString(CFAllocatorRef alloc, CFStringRef text, CFURLRef base);
// Null for a path that is not absolute in its style.
CFURLRef CFURLCreateWithFileSystemPath(CFAllocatorRef alloc, CFStringRef path, CFURLPathStyle style,
                                       Boolean isDirectory);
CFURLRef CFURLCreateCopyAppendingPathComponent(CFAllocatorRef alloc, CFURLRef url,
                                               CFStringRef component, Boolean isDirectory);
CFURLRef CFURLCopyAbsoluteURL(CFURLRef url);
CFURLRef CFURLGetBaseURL(CFURLRef url);
CFStringRef CFURLGetString(CFURLRef url);
CFStringRef CFURLCopyScheme(CFURLRef url);
CFStringRef CFURLCopyHostName(CFURLRef url);
CFStringRef CFURLCopyNetLocation(CFURLRef url);
CFStringRef CFURLCopyUserName(CFURLRef url);
CFStringRef CFURLCopyPassword(CFURLRef url);
// The query without its '?'; escapes of the characters in leaveEscaped stay, the others are
// decoded (null leaves every escape as it is).
CFStringRef CFURLCopyQueryString(CFURLRef url, CFStringRef leaveEscaped);
Boolean CFURLCanBeDecomposed(CFURLRef url);
CFIndex CFURLGetPortNumber(CFURLRef url);
// The POSIX path of a file: URL as bytes with a terminating zero; false when the URL is no
// local file URL or the path does not fit in maxLength bytes.
Boolean CFURLGetFileSystemRepresentation(CFURLRef url, Boolean resolveAgainstBase,
                                         std::uint8_t* buffer, CFIndex maxLength);
