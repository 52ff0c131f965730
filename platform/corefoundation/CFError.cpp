/*
 * Reads an error object's code, domain and description through late-bound lookups, answering 0 or
 * an empty string for a wrapper holding nil.
 */
#include "platform/corefoundation/CFError.h"

#include "platform/corefoundation/LateBound.h"
#include "platform/corefoundation/StringConversion.h"

namespace CoreFoundation {
namespace {

CFErrorRef errorRef(const CFError* error) {
  return static_cast<CFErrorRef>(const_cast<void*>(error->Reference()));
}

}  // namespace

std::int32_t CFError::Code() const {
  if (IsNULL()) return 0;
  return static_cast<std::int32_t>(BRODELLE_LOOKUP(LateBound, ::CFErrorGetCode)(errorRef(this)));
}

rt::String CFError::Domain() const {
  if (IsNULL()) return rt::String();
  // The domain is only borrowed from the error, so it is not released here.
  return RetainedStringValue(BRODELLE_LOOKUP(LateBound, ::CFErrorGetDomain)(errorRef(this)));
}

rt::String CFError::Description() const {
  if (IsNULL()) return rt::String();
  // The copy belongs to this call, so it is released both after conversion and when conversion
  // throws.
  CFStringRef text = BRODELLE_LOOKUP(LateBound, ::CFErrorCopyDescription)(errorRef(this));
  try {
    rt::String description = StringFromCFString(text);
    CFRelease(text);
    return description;
  } catch (...) {
    CFRelease(text);
    throw;
  }
}

}  // namespace CoreFoundation
