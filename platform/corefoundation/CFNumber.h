#pragma once

#include <cstdint>

#include "os/corefoundation/CFNumber.h"
#include "platform/corefoundation/CFPropertyList.h"
#include "platform/corefoundation/CFType.h"

namespace CoreFoundation {

// A number; its value is a 32-bit or 64-bit integer or a double, by the number's type.
class CFNumber : public CFType, public CFPropertyList {
 public:
  CFNumber(CFTypeRef ref, bool owned) : CFType(ref, owned, ClassID()) {}
  // From an integer (32 or 64 bits), a single or a double; TypeMismatchException otherwise.
  explicit CFNumber(const rt::Variant& value);

  CFTypeRef Reference() const override { return CFType::Reference(); }
  double DoubleValue() const;
  std::int64_t Int64Value() const;
  std::int32_t IntegerValue() const;
  bool IsFloat() const;
  std::int32_t Type() const;
  // Nil when the number does not convert exactly to the kind its type asks for.
  rt::Variant Value() const;

  static CFTypeID ClassID();
  static rt::Ref<CFNumber> NaN();
  static rt::Ref<CFNumber> NegativeInfinity();
  static rt::Ref<CFNumber> PositiveInfinity();

 protected:
  CFTypeID Event_ClassID() const override { return ClassID(); }
  rt::Variant Event_VariantValue() const override { return Value(); }

 private:
  static rt::Ref<CFNumber> SpecialValue(const rt::String& symbol);
};

}  // namespace CoreFoundation
