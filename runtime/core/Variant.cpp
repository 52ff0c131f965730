/*
 * Implements Variant's conversions, equality and hashing by dispatching on the active alternative
 * of its std::variant storage. It does this through std::visit with an overload set of lambdas, or
 * through std::get_if chains where only a few kinds need special handling. The getters lean on one
 * another: IntegerValue, DoubleValue and ColorValue fall back to Int64Value, SingleValue narrows
 * DoubleValue, and BooleanValue tests numbers through DoubleValue, so each stored kind has its
 * numeric rule in one place. A conversion without meaning ends in mismatch, which throws
 * TypeMismatchException. operator== and hash are kept in step, so numbers equal in value but
 * stored at different widths land in one hash bucket.
 */
#include "runtime/core/Variant.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "runtime/core/Arithmetic.h"
#include "runtime/core/Date.h"
#include "runtime/core/StringFunctions.h"

namespace rt {

namespace {

// Inherits the call operator of every lambda given, so one std::visit picks a handler by the
// stored alternative's type; a generic const auto& lambda then catches whatever no exact overload
// matches.
template <class... F>
struct Overload : F... {
  using F::operator()...;
};
// Spelled out for compilers without aggregate deduction (clang before 17).
template <class... F>
Overload(F...) -> Overload<F...>;

// Declared noreturn so a getter may end on this call with no return statement after it.
[[noreturn]] void mismatch() {
  throw TypeMismatchException();
}

// Integral doubles in the 64-bit range hash and compare as that integer.
constexpr double kTwoTo63 = 9223372036854775808.0;

// True when an integral double can be cast to int64 without overflow: -2^63 is INT64_MIN exactly,
// while 2^63 is one past INT64_MAX, hence the strict upper bound. NaN fails both comparisons.
bool fitsInt64(double d) {
  return d >= -kTwoTo63 && d < kTwoTo63;
}

// A Single prints as its own shortest form ("0.1"), not as the digits of its widened double.
String singleText(float f) {
  char text[32];
  // to_chars with no format writes the shortest text that reads back as the same float, e.g. "0.1"
  // for 0.1f, whose widened double would print as 0.10000000149011612.
  const char* end = std::to_chars(text, text + sizeof text, f).ptr;
  double widened = f;
  // Parsing that text as a double gives the double nearest the decimal, so Str prints "0.1"; if
  // parsing failed, widened keeps the plain widened value.
  std::from_chars(text, end, widened);
  return Str(widened);
}

}  // namespace

// An object reference reports TypeDate when as<Date>() yields non-null, and TypeObject otherwise.
Variant::Type Variant::VarType() const noexcept {
  return std::visit(Overload{
                        [](std::monostate) { return TypeNil; },
                        [](bool) { return TypeBoolean; },
                        [](std::int32_t) { return TypeInteger; },
                        [](std::int64_t) { return TypeInt64; },
                        [](float) { return TypeSingle; },
                        [](double) { return TypeDouble; },
                        [](const String&) { return TypeString; },
                        [](Color) { return TypeColor; },
                        [](void*) { return TypePtr; },
                        [](const Ref<Object>& o) { return o.as<Date>() ? TypeDate : TypeObject; },
                    },
                    value_);
}

// Boolean and Color are not numbers here, so they never take the value-based paths in == and hash.
bool Variant::isNumber() const noexcept {
  const Type t = VarType();
  return t == TypeInteger || t == TypeInt64 || t == TypeSingle || t == TypeDouble;
}

bool Variant::isWholeNumber() const noexcept {
  return std::holds_alternative<std::int32_t>(value_) ||
         std::holds_alternative<std::int64_t>(value_);
}

// The String test comes before the number test, so the text "1" is False although it would convert
// to 1. Nil is False, any non-zero number is True (NaN included, since NaN != 0.0), and Color,
// pointers and objects throw.
bool Variant::BooleanValue() const {
  if (const bool* b = std::get_if<bool>(&value_)) return *b;
  if (const String* s = std::get_if<String>(&value_)) return *s == String("True");
  if (IsNull()) return false;
  if (isNumber()) return DoubleValue() != 0.0;
  mismatch();
}

// Reals go through ToInteger, which truncates toward zero, saturates at the int64 limits and maps
// NaN to 0; a String is first read by Val, so "2.9" gives 2. Pointers and objects reach the
// generic lambda and throw.
std::int64_t Variant::Int64Value() const {
  return std::visit(Overload{
                        [](std::monostate) -> std::int64_t { return 0; },
                        [](bool b) -> std::int64_t { return b ? 1 : 0; },
                        [](std::int32_t i) -> std::int64_t { return i; },
                        [](std::int64_t i) { return i; },
                        [](float f) { return ToInteger<std::int64_t>(f); },
                        [](double d) { return ToInteger<std::int64_t>(d); },
                        [](Color c) -> std::int64_t { return c.Value(); },
                        [](const String& s) { return ToInteger<std::int64_t>(Val(s)); },
                        [](const auto&) -> std::int64_t { mismatch(); },
                    },
                    value_);
}

// Reals and strings saturate straight into 32 bits, so 3e9 gives INT_MAX; going through the 64-bit
// value would keep only its low bits and give -1294967296.
std::int32_t Variant::IntegerValue() const {
  if (const double* d = std::get_if<double>(&value_)) return ToInteger<std::int32_t>(*d);
  if (const float* f = std::get_if<float>(&value_)) return ToInteger<std::int32_t>(*f);
  if (const String* s = std::get_if<String>(&value_)) return ToInteger<std::int32_t>(Val(*s));
  // Narrower integers keep their low 32 bits, as integer assignment does.
  return static_cast<std::int32_t>(Int64Value());
}

// Reals and strings are returned without passing through an integer; every other kind goes through
// Int64Value, so True gives 1.0, a Color gives its 32-bit value, and pointers and objects throw.
double Variant::DoubleValue() const {
  if (const double* d = std::get_if<double>(&value_)) return *d;
  if (const float* f = std::get_if<float>(&value_)) return *f;
  if (const String* s = std::get_if<String>(&value_)) return Val(*s);
  return static_cast<double>(Int64Value());
}

float Variant::SingleValue() const {
  return static_cast<float>(DoubleValue());
}

// Color, pointer and object fall to the generic lambda and throw; a Single is printed through
// singleText.
String Variant::StringValue() const {
  return std::visit(Overload{
                        [](std::monostate) { return String(); },
                        [](bool b) { return String(b ? "True" : "False"); },
                        [](std::int32_t i) { return Str(i); },
                        [](std::int64_t i) { return Str(i); },
                        [](float f) { return singleText(f); },
                        [](double d) { return Str(d); },
                        [](const String& s) { return s; },
                        [](const auto&) -> String { mismatch(); },
                    },
                    value_);
}

// Only whole numbers convert, cut to their low 32 bits, so -1 becomes 0xFFFFFFFF; Booleans and
// reals throw.
Color Variant::ColorValue() const {
  if (const Color* c = std::get_if<Color>(&value_)) return *c;
  if (IsNull()) return Color();
  if (isWholeNumber()) return Color(static_cast<std::uint32_t>(Int64Value()));
  mismatch();
}

Ref<Object> Variant::ObjectValue() const {
  if (const Ref<Object>* o = std::get_if<Ref<Object>>(&value_)) return *o;
  if (IsNull()) return nullptr;
  mismatch();
}

void* Variant::PtrValue() const {
  if (void* const* p = std::get_if<void*>(&value_)) return *p;
  if (IsNull()) return nullptr;
  mismatch();
}

// Two whole numbers compare as int64; otherwise both sides widen to long double, so a NaN is
// unequal to everything, itself included.
bool Variant::operator==(const Variant& other) const {
  if (isNumber() && other.isNumber()) {
    if (isWholeNumber() && other.isWholeNumber()) return Int64Value() == other.Int64Value();
    // long double holds every 64-bit integer and every double exactly.
    auto exact = [](const Variant& v) {
      return v.isWholeNumber() ? static_cast<long double>(v.Int64Value())
                               : static_cast<long double>(v.DoubleValue());
    };
    return exact(*this) == exact(other);
  }
  // Any pair involving a non-number uses std::variant's ==, which is false when the alternatives
  // differ, so True is not 1 and "3" is not 3; nil equals nil.
  return value_ == other.value_;
}

// Follows ==: any number whose value is an integer in int64 range hashes as that int64, whatever
// kind holds it. So 3, 3.0f and 3.0 all hash as std::hash<int64_t>(3), and -0.0 hashes as 0,
// matching -0.0 == 0. Other reals hash as doubles.
std::size_t Variant::hash() const {
  if (isNumber()) {
    const double d = DoubleValue();
    if (isWholeNumber()) return std::hash<std::int64_t>()(Int64Value());
    // fitsInt64 keeps the cast defined for huge integral doubles such as 1e300, which hash as
    // doubles; NaN fails trunc(d) == d and also hashes as a double.
    if (std::trunc(d) == d && fitsInt64(d)) {
      return std::hash<std::int64_t>()(static_cast<std::int64_t>(d));
    }
    return std::hash<double>()(d);
  }
  // Strings rely on std::hash<String> agreeing with String's case-insensitive ==; objects hash by
  // the address their Ref holds, matching comparison by identity.
  return std::visit(Overload{
                        [](std::monostate) -> std::size_t { return 0; },
                        [](bool b) { return std::hash<bool>()(b); },
                        [](const String& s) { return std::hash<String>()(s); },
                        [](Color c) { return std::hash<std::uint32_t>()(c.Value()); },
                        [](void* p) { return std::hash<void*>()(p); },
                        [](const Ref<Object>& o) { return std::hash<const void*>()(o.get()); },
                        [](const auto&) -> std::size_t { return 0; },  // numbers: above
                    },
                    value_);
}

}  // namespace rt
