/*
 * Builds Core Foundation strings from runtime text and changes mutable ones in place, converting
 * text in each direction through the shared string-conversion helpers.
 */
#include "platform/corefoundation/CFString.h"

#include "os/corefoundation/CFString.h"
#include "platform/corefoundation/LateBound.h"
#include "platform/corefoundation/StringConversion.h"

namespace CoreFoundation {
namespace {

CFStringRef create(const rt::String& text) {
  // The C-string form: the text ends at its first zero byte.
  const std::string cString(text.bytes().c_str());
  return BRODELLE_LOOKUP(LateBound, ::CFStringCreateWithCString)(nullptr, cString.c_str(),
                                                                 EncodingCode(text.encoding()));
}

}  // namespace

CFString::CFString(const rt::String& text) : CFString(create(text), true) {}

CFTypeID CFString::ClassID() {
  static const CFTypeID id = CFStringGetTypeID();
  return id;
}

rt::String CFString::StringValue() const {
  if (IsNULL()) return rt::String();
  return StringFromCFString(static_cast<CFStringRef>(Reference()));
}

CFMutableString::CFMutableString(std::int32_t capacity)
    : CFString(CFStringCreateMutable(nullptr, capacity), true) {}

// Starts empty with no capacity limit, then appends the text, so the text goes through the same
// conversion as Append.
CFMutableString::CFMutableString(const rt::String& text) : CFMutableString(0) {
  Append(text);
}

void CFMutableString::Append(const rt::String& text) {
  CFStringRef appended = StringToCFString(text);
  CFStringAppend(const_cast<CFMutableStringRef>(static_cast<CFStringRef>(Reference())), appended);
  // The appended characters are copied into the string, so the temporary is released at once.
  CFRelease(appended);
}

void CFMutableString::ToLowercase() {
  // The case change runs only when a system locale is available; otherwise the string is left as
  // it was.
  if (CFLocaleRef locale = CFLocaleGetSystem())
    CFStringLowercase(const_cast<CFMutableStringRef>(static_cast<CFStringRef>(Reference())),
                      locale);
}

void CFMutableString::ToUppercase() {
  if (CFLocaleRef locale = CFLocaleGetSystem())
    CFStringUppercase(const_cast<CFMutableStringRef>(static_cast<CFStringRef>(Reference())),
                      locale);
}

}  // namespace CoreFoundation
