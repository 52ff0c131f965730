/*
 * Creates numbers from runtime variants and reads them back in a fixed width, calling the number
 * functions through late-bound lookups. Creation copies the value into a zeroed eight-byte block
 * and names its width; reading asks the system to convert into such a block. The three special
 * values are wrapped once from bundle symbols and shared.
 */
#include "platform/corefoundation/CFNumber.h"

#include <cstring>

#include "platform/corefoundation/Carbon.h"
#include "platform/corefoundation/LateBound.h"

namespace CoreFoundation {
namespace {

CFNumberRef create(const rt::Variant& value) {
  // Eight bytes hold the widest accepted kind, a 64-bit integer or a double.
  std::uint8_t block[8] = {};
  CFNumberType type;
  switch (value.VarType()) {
    case rt::Variant::TypeDouble: {
      const double v = value.DoubleValue();
      std::memcpy(block, &v, sizeof v);
      type = kCFNumberFloat64Type;
      break;
    }
    case rt::Variant::TypeSingle: {
      const float v = value.SingleValue();
      std::memcpy(block, &v, sizeof v);
      type = kCFNumberFloat32Type;
      break;
    }
    case rt::Variant::TypeInteger: {
      const std::int32_t v = value.IntegerValue();
      std::memcpy(block, &v, sizeof v);
      type = kCFNumberSInt32Type;
      break;
    }
    case rt::Variant::TypeInt64: {
      const std::int64_t v = value.Int64Value();
      std::memcpy(block, &v, sizeof v);
      type = kCFNumberSInt64Type;
      break;
    }
    default:
      // Any other variant type is refused before anything is created.
      throw rt::TypeMismatchException();
  }
  // The creating call's count passes to the wrapper through the owned constructor.
  return BRODELLE_LOOKUP(LateBound, ::CFNumberCreate)(nullptr, type, block);
}

template <class T>
T read(const CFNumber& number, CFNumberType type) {
  T value{};
  const auto getValue = BRODELLE_LOOKUP(LateBound, ::CFNumberGetValue);
  getValue(static_cast<CFNumberRef>(number.Reference()), type, &value);
  return value;  // written whether or not the conversion was exact
}

}  // namespace

CFNumber::CFNumber(const rt::Variant& value) : CFNumber(create(value), true) {}

CFTypeID CFNumber::ClassID() {
  static const CFTypeID id = CFNumberGetTypeID();
  return id;
}

double CFNumber::DoubleValue() const {
  return IsNULL() ? 0 : read<double>(*this, kCFNumberFloat64Type);
}

std::int64_t CFNumber::Int64Value() const {
  return IsNULL() ? 0 : read<std::int64_t>(*this, kCFNumberSInt64Type);
}

std::int32_t CFNumber::IntegerValue() const {
  return IsNULL() ? 0 : read<std::int32_t>(*this, kCFNumberSInt32Type);
}

bool CFNumber::IsFloat() const {
  if (IsNULL()) return false;
  return BRODELLE_LOOKUP(LateBound, ::CFNumberIsFloatType)(static_cast<CFNumberRef>(Reference())) &
         1;
}

std::int32_t CFNumber::Type() const {
  if (IsNULL()) return 0;
  return static_cast<std::int32_t>(
      BRODELLE_LOOKUP(LateBound, ::CFNumberGetType)(static_cast<CFNumberRef>(Reference())));
}

rt::Variant CFNumber::Value() const {
  if (IsNULL()) return {};
  // The stored type code picks the width to read: the first group's codes are read as 32-bit
  // floats, the second as 32-bit integers, the third as 64-bit integers, and any other code as a
  // double.
  const std::int32_t type = Type();
  std::uint8_t block[8] = {};
  // Captures block by reference, so each case reads the bytes this call just wrote.
  auto get = [&](CFNumberType asked) {
    return BRODELLE_LOOKUP(LateBound, ::CFNumberGetValue)(static_cast<CFNumberRef>(Reference()),
                                                          asked, block) &
           1;
  };
  switch (type) {
    case 5:
    case 12: {
      if (!get(kCFNumberFloat32Type)) return {};
      float v;
      std::memcpy(&v, block, sizeof v);
      // Widened so float and double numbers both come back as a double variant.
      return static_cast<double>(v);
    }
    case 1:
    case 2:
    case 3:
    case 7:
    case 8:
    case 9:
    case 10:
    case 14:
    case 15: {
      if (!get(kCFNumberSInt32Type)) return {};
      std::int32_t v;
      std::memcpy(&v, block, sizeof v);
      return v;
    }
    case 4:
    case 11: {
      if (!get(kCFNumberSInt64Type)) return {};
      std::int64_t v;
      std::memcpy(&v, block, sizeof v);
      return v;
    }
    default: {
      if (!get(kCFNumberFloat64Type)) return {};
      double v;
      std::memcpy(&v, block, sizeof v);
      return v;
    }
  }
}

rt::Ref<CFNumber> CFNumber::SpecialValue(const rt::String& symbol) {
  auto* address = static_cast<const CFNumberRef*>(Carbon::Bundle()->DataPointerNotRetained(symbol));
  // Unowned: the new wrapper retains the shared constant; a missing symbol gives nil.
  return address ? rt::New<CFNumber>(*address, false) : nullptr;
}

rt::Ref<CFNumber> CFNumber::NaN() {
  // Built on first call and shared by every caller; a nil result is kept too.
  static const rt::Ref<CFNumber> value = SpecialValue("kCFNumberNaN");
  return value;
}

rt::Ref<CFNumber> CFNumber::NegativeInfinity() {
  static const rt::Ref<CFNumber> value = SpecialValue("kCFNumberNegativeInfinity");
  return value;
}

rt::Ref<CFNumber> CFNumber::PositiveInfinity() {
  static const rt::Ref<CFNumber> value = SpecialValue("kCFNumberPositiveInfinity");
  return value;
}

}  // namespace CoreFoundation
