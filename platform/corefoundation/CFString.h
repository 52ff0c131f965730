#pragma once

#include <cstdint>

#include "platform/corefoundation/CFPropertyList.h"
#include "platform/corefoundation/CFType.h"

namespace CoreFoundation {

// A Core Foundation string; its value is the UTF-8 text, marked UTF-8.
class CFString : public CFType, public CFPropertyList {
 public:
  CFString(CFTypeRef ref, bool owned) : CFType(ref, owned, ClassID()) {}
  CFTypeRef Reference() const override { return CFType::Reference(); }
  // A new string of the text up to its first zero byte, in the text's own encoding; holds nil
  // when the text does not read in that encoding.
  explicit CFString(const rt::String& text);

  rt::String StringValue() const;
  operator rt::String() const { return StringValue(); }

  static CFTypeID ClassID();

 protected:
  CFTypeID Event_ClassID() const override { return ClassID(); }
  rt::Variant Event_VariantValue() const override { return StringValue(); }
};

// A string that can change: Append, ToLowercase and ToUppercase change only a string made
// mutable (by these constructors, or one the caller knows to be mutable).
class CFMutableString : public CFString {
 public:
  CFMutableString(CFTypeRef ref, bool owned) : CFString(ref, owned) {}
  // Capacity 0 means no limit.
  explicit CFMutableString(std::int32_t capacity);
  explicit CFMutableString(const rt::String& text);

  void Append(const rt::String& text);
  void ToLowercase();
  void ToUppercase();
};

}  // namespace CoreFoundation
