/*
 * Converts between runtime strings and Core Foundation strings. Going in, the string's bytes are
 * handed over in the matching encoding; coming out, every reading goes through readUTF8, sized
 * from the largest UTF-8 form of the string's length.
 */
#include "platform/corefoundation/StringConversion.h"

#include <vector>

#include "os/corefoundation/CFRuntime.h"
#include "platform/corefoundation/LateBound.h"
#include "runtime/core/Exceptions.h"
#include "runtime/core/StringFunctions.h"

namespace CoreFoundation {
namespace {

// Reads length code units of a string, sized once from the largest UTF-8 form.
rt::String readUTF8(CFStringRef string, CFIndex size) {
  // Zero or a negative size gives "" before any buffer is made.
  if (size <= 0) return rt::String();
  // One byte more is kept for the terminating NUL that the C-string copy writes.
  std::vector<char> buffer(size + 1);
  auto getCString = BRODELLE_LOOKUP(LateBound, ::CFStringGetCString);
  // A failed copy gives "" rather than a partial string.
  if (!getCString(string, buffer.data(), static_cast<CFIndex>(buffer.size()),
                  kCFStringEncodingUTF8))
    return rt::String();
  return rt::String(buffer.data(), rt::Encoding::UTF8);
}

rt::String typeName(CFTypeID type) {
  // The description is a copy, owned here and released after reading.
  CFStringRef description = CFCopyTypeIDDescription(type);
  rt::String name = StringFromCFString(description);
  CFRelease(description);
  return name;
}

}  // namespace

CFStringEncoding EncodingCode(rt::Encoding encoding) {
  switch (encoding) {
    case rt::Encoding::UTF8:
      return kCFStringEncodingUTF8;
    case rt::Encoding::ASCII:
      return kCFStringEncodingASCII;
    case rt::Encoding::Latin1:
      return kCFStringEncodingISOLatin1;
    case rt::Encoding::MacRoman:
      return kCFStringEncodingMacRoman;
    case rt::Encoding::UTF16BE:
      return kCFStringEncodingUTF16BE;
    case rt::Encoding::UTF16LE:
      return kCFStringEncodingUTF16LE;
    // Binary has no Core Foundation encoding and falls to the invalid code below.
    case rt::Encoding::Binary:
      break;
  }
  return kCFStringEncodingInvalidId;
}

CFStringRef StringToCFString(const rt::String& text) {
  // Bytes of no known encoding are read as the system's default, UTF-8.
  const CFStringEncoding code = text.encoding() == rt::Encoding::Binary
                                    ? kCFStringEncodingUTF8
                                    : EncodingCode(text.encoding());
  const std::string& bytes = text.bytes();
  // The bytes are taken as they stand, not as an external representation, in their own encoding.
  return CFStringCreateWithBytes(nullptr, reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                 static_cast<CFIndex>(bytes.size()), code, false);
}

rt::String StringFromCFString(CFStringRef string) {
  if (!string) return rt::String();
  auto getLength = BRODELLE_LOOKUP(LateBound, ::CFStringGetLength);
  auto maximumSize = BRODELLE_LOOKUP(LateBound, ::CFStringGetMaximumSizeForEncoding);
  const CFIndex length = getLength(string);
  // An empty string returns before the size query.
  if (length == 0) return rt::String();
  return readUTF8(string, maximumSize(length, kCFStringEncodingUTF8));
}

rt::String NotRetainedStringValue(CFTypeRef ref) {
  if (!ref) return rt::String();
  const CFTypeID type = CFGetTypeID(ref);
  // Anything but a string raises an exception naming its address in hex and its type's
  // description.
  if (type != CFStringGetTypeID())
    throw rt::TypeMismatchException(("CFTypeRef &h" +
                                     rt::Hex(reinterpret_cast<std::uintptr_t>(ref)) +
                                     " has unexpected type " + typeName(type) + ".")
                                        .toStdString());
  auto maximumSize = BRODELLE_LOOKUP(LateBound, ::CFStringGetMaximumSizeForEncoding);
  auto getLength = BRODELLE_LOOKUP(LateBound, ::CFStringGetLength);
  auto string = static_cast<CFStringRef>(ref);
  // There is no zero-length shortcut here: an empty string is left to the size query and readUTF8.
  return readUTF8(string, maximumSize(getLength(string), kCFStringEncodingUTF8));
}

rt::String RetainedStringValue(CFTypeRef ref) {
  if (!ref) return rt::String();
  // The extra count keeps the string alive while it is read, and it is given back on both paths.
  CFRetain(ref);
  try {
    rt::String text = NotRetainedStringValue(ref);
    CFRelease(ref);
    return text;
  } catch (...) {
    CFRelease(ref);
    throw;
  }
}

}  // namespace CoreFoundation
