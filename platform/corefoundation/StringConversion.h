#pragma once

// Text between the runtime's strings and Core Foundation strings, and the module functions
// that read a bare string reference.

#include <cstdint>

#include "os/corefoundation/CFString.h"
#include "runtime/core/String.h"

namespace CoreFoundation {

// The system's range structure as callers build it.
struct CFRange {
  std::int32_t location;
  std::int32_t length;
};

inline CFRange CFRangeMake(std::int32_t location, std::int32_t length) {
  return {location, length};
}

// The Core Foundation encoding of a runtime encoding; the invalid encoding for none (binary).
CFStringEncoding EncodingCode(rt::Encoding encoding);

// A new string (owned by the caller) of the whole runtime string in its own encoding.
CFStringRef StringToCFString(const rt::String& text);
// The UTF-8 reading: "" for nil, an empty string or text that does not convert.
rt::String StringFromCFString(CFStringRef string);

// Raise TypeMismatchException for a reference that is no string; "" for nil.
rt::String NotRetainedStringValue(CFTypeRef ref);
// As NotRetainedStringValue, holding a count of its own while it reads.
rt::String RetainedStringValue(CFTypeRef ref);

}  // namespace CoreFoundation
