/*
 * Implements numbers, booleans and null as runtime objects. A number keeps the type it was created
 * with, but stores its value either as a 64-bit integer or as a double, depending on that type's
 * layout. Reading converts to the requested type and reports whether the value came back exactly.
 * Equality and hashing compare integers and floats by value, so 3 and 3.0 are equal and hash
 * alike. Booleans, null and three float specials are constants made once for the whole run.
 */
#include "os/corefoundation/CFNumber.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "os/corefoundation/CFRuntime.h"

struct __CFNumber : CFRuntimeBase {
  __CFNumber(CFNumberType t, bool f, std::int64_t i, double d)
      : CFRuntimeBase(CFNumberGetTypeID()), type(t), isFloat(f), integer(i), real(d) {}
  // Kept only to be returned by CFNumberGetType; conversions and comparisons look only at isFloat.
  CFNumberType type;
  bool isFloat;
  std::int64_t integer;  // when !isFloat
  double real;           // when isFloat
};

struct __CFBoolean : CFRuntimeBase {
  explicit __CFBoolean(bool v) : CFRuntimeBase(CFBooleanGetTypeID()), value(v) {}
  bool value;
};

struct __CFNull : CFRuntimeBase {
  __CFNull() : CFRuntimeBase(CFNullGetTypeID()) {}
};

namespace {

// Bytes and kind of each type's C representation on this (LP64) machine.
struct Layout {
  std::size_t size;
  bool isFloat;
};

// Unknown types return false, which makes both CFNumberCreate and CFNumberGetValue fail.
bool layout(CFNumberType type, Layout& out) {
  switch (type) {
    case kCFNumberSInt8Type:
    case kCFNumberCharType:
      out = {1, false};
      return true;
    case kCFNumberSInt16Type:
    case kCFNumberShortType:
      out = {2, false};
      return true;
    case kCFNumberSInt32Type:
    case kCFNumberIntType:
      out = {4, false};
      return true;
    case kCFNumberSInt64Type:
    case kCFNumberLongType:
    case kCFNumberLongLongType:
    case kCFNumberCFIndexType:
    case kCFNumberNSIntegerType:
      out = {8, false};
      return true;
    case kCFNumberFloat32Type:
    case kCFNumberFloatType:
      out = {4, true};
      return true;
    case kCFNumberFloat64Type:
    case kCFNumberDoubleType:
    case kCFNumberCGFloatType:
      out = {8, true};
      return true;
    default:
      return false;
  }
}

// Reads through memcpy, so an unaligned source is fine, and the result is sign-extended. The
// default case takes 8 bytes, the only size left that layout can give.
std::int64_t readInteger(const void* p, std::size_t size) {
  switch (size) {
    case 1:
      return *static_cast<const std::int8_t*>(p);
    case 2: {
      std::int16_t v;
      std::memcpy(&v, p, 2);
      return v;
    }
    case 4: {
      std::int32_t v;
      std::memcpy(&v, p, 4);
      return v;
    }
    default: {
      std::int64_t v;
      std::memcpy(&v, p, 8);
      return v;
    }
  }
}

template <class I>
bool writeInteger(const __CFNumber* n, void* out) {
  I v;
  bool exact;
  if (n->isFloat) {
    const double r = n->real;
    constexpr double lo = static_cast<double>(std::numeric_limits<I>::min());
    constexpr double hi = -lo;  // 2^(bits-1), one past the largest value
    if (std::isnan(r)) {
      v = 0, exact = false;
    } else if (r < lo) {
      v = std::numeric_limits<I>::min(), exact = false;
    } else if (r >= hi) {
      v = std::numeric_limits<I>::max(), exact = false;
    } else {
      v = static_cast<I>(r), exact = static_cast<double>(v) == r;
    }
  } else {
    v = static_cast<I>(n->integer);
    // An integer that does not fit wraps: 300 read as int8_t gives 44, which differs from 300, so
    // the result is inexact.
    exact = static_cast<std::int64_t>(v) == n->integer;
  }
  std::memcpy(out, &v, sizeof v);
  return exact;
}

template <class F>
bool writeReal(const __CFNumber* n, void* out) {
  const F v = n->isFloat ? static_cast<F>(n->real) : static_cast<F>(n->integer);
  std::memcpy(out, &v, sizeof v);
  if (n->isFloat) return std::isnan(n->real) || static_cast<double>(v) == n->real;
  // A 64-bit integer beyond the float's precision does not come back.
  return static_cast<long double>(v) == static_cast<long double>(n->integer);
}

Boolean numberEqual(CFTypeRef a, CFTypeRef b) {
  auto x = static_cast<CFNumberRef>(a), y = static_cast<CFNumberRef>(b);
  // A float and an integer are compared as long double: 3 and 3.0 are equal, 3 and 3.5 are not.
  if (x->isFloat != y->isFloat) {
    const double r = x->isFloat ? x->real : y->real;
    const std::int64_t i = x->isFloat ? y->integer : x->integer;
    return static_cast<long double>(r) == static_cast<long double>(i);
  }
  // Two NaNs count as equal here, unlike with ==, so NaN numbers can match in collections.
  return x->isFloat ? (x->real == y->real || (std::isnan(x->real) && std::isnan(y->real)))
                    : x->integer == y->integer;
}

CFHashCode numberHash(CFTypeRef o) {
  auto n = static_cast<CFNumberRef>(o);
  // An integral float hashes as its integer, matching numberEqual. The 9.2e18 bound keeps the cast
  // within the int64_t range, which ends near 9.22e18.
  if (n->isFloat && n->real == std::trunc(n->real) && std::abs(n->real) < 9.2e18)
    return static_cast<CFHashCode>(static_cast<std::int64_t>(n->real));
  return n->isFloat ? std::hash<double>()(n->real) : static_cast<CFHashCode>(n->integer);
}

std::string numberText(CFTypeRef o) {
  auto n = static_cast<CFNumberRef>(o);
  return n->isFloat ? std::to_string(n->real) : std::to_string(n->integer);
}

Boolean booleanEqual(CFTypeRef a, CFTypeRef b) {
  return static_cast<CFBooleanRef>(a)->value == static_cast<CFBooleanRef>(b)->value;
}

CFNumberRef special(double value) {
  return new __CFNumber(kCFNumberFloat64Type, true, 0, value);
}

}  // namespace

CFTypeID CFNumberGetTypeID() {
  static const CFRuntimeClass cls{"CFNumber", nullptr, numberEqual, numberHash, numberText};
  static const CFTypeID id = CFRuntimeRegisterClass(&cls);
  return id;
}

CFNumberRef CFNumberCreate(CFAllocatorRef, CFNumberType type, const void* value) {
  Layout l;
  if (!value || !layout(type, l)) return nullptr;
  // Integer types are read through readInteger, and the value argument is only read, never kept.
  if (!l.isFloat) return new __CFNumber(type, false, readInteger(value, l.size), 0);
  double real;
  if (l.size == 4) {
    float f;
    std::memcpy(&f, value, 4);
    // A 4-byte float is widened to double, which is exact, so it reads back as an exact float.
    real = f;
  } else {
    std::memcpy(&real, value, 8);
  }
  return new __CFNumber(type, true, 0, real);
}

CFNumberType CFNumberGetType(CFNumberRef number) {
  return number ? number->type : 0;
}

Boolean CFNumberIsFloatType(CFNumberRef number) {
  return number && number->isFloat;
}

Boolean CFNumberGetValue(CFNumberRef number, CFNumberType type, void* value) {
  Layout l;
  // Returns false for a null number, a null output or an unknown type; nothing is written in any
  // of these cases.
  if (!number || !value || !layout(type, l)) return false;
  if (l.isFloat)
    return l.size == 4 ? writeReal<float>(number, value) : writeReal<double>(number, value);
  switch (l.size) {
    case 1:
      return writeInteger<std::int8_t>(number, value);
    case 2:
      return writeInteger<std::int16_t>(number, value);
    case 4:
      return writeInteger<std::int32_t>(number, value);
    default:
      return writeInteger<std::int64_t>(number, value);
  }
}

CFTypeID CFBooleanGetTypeID() {
  static const CFRuntimeClass cls{"CFBoolean", nullptr, booleanEqual, nullptr,
                                  [](CFTypeRef b) -> std::string {
                                    return static_cast<CFBooleanRef>(b)->value ? "true" : "false";
                                  }};
  static const CFTypeID id = CFRuntimeRegisterClass(&cls);
  return id;
}

Boolean CFBooleanGetValue(CFBooleanRef boolean) {
  return boolean && boolean->value;
}

CFTypeID CFNullGetTypeID() {
  static const CFRuntimeClass cls{"CFNull", nullptr, nullptr, nullptr,
                                  [](CFTypeRef) -> std::string { return "null"; }};
  static const CFTypeID id = CFRuntimeRegisterClass(&cls);
  return id;
}

// The constants live for the whole run: each holds the one count it was made with.
const CFBooleanRef kCFBooleanTrue = new __CFBoolean(true);
const CFBooleanRef kCFBooleanFalse = new __CFBoolean(false);
const CFNullRef kCFNull = new __CFNull();
// The three specials are Float64 numbers made once, so they compare equal to any number created
// with the same value.
const CFNumberRef kCFNumberNaN = special(std::numeric_limits<double>::quiet_NaN());
const CFNumberRef kCFNumberNegativeInfinity = special(-std::numeric_limits<double>::infinity());
const CFNumberRef kCFNumberPositiveInfinity = special(std::numeric_limits<double>::infinity());
