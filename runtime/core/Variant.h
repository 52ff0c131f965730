#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <variant>

#include "runtime/core/Color.h"
#include "runtime/core/Object.h"
#include "runtime/core/String.h"

namespace rt {

template <class I>
concept WholeNumber = std::integral<I> && !std::same_as<I, bool>;

// A value of any runtime kind: nil, Boolean, Integer (32 or 64 bits), Single, Double, String,
// Color, a pointer, or an object reference (a Date, an array or any other object).
//
// Conversions: numbers convert among themselves (reals to integers by ToInteger, 64-bit to
// 32-bit integers by keeping the low bits), to text by Str and from text by Val; nil converts
// to 0, "", False, black or a nil object; Boolean True is 1 as a number and "True" as text,
// and only the text "True" (in any case) or a non-zero number is True; a Color is its 32-bit
// value as a number. A conversion that has no meaning (an object to a number or to text, a
// string to an object...) raises TypeMismatchException.
//
// Equality: numbers compare by value whatever their width, strings as String's == (ignoring
// case), objects and pointers by identity; values of different kinds are unequal. std::hash
// follows ==, so a Variant can key a hash table.
class Variant {
 public:
  // The kind codes that VarType answers.
  enum Type : std::int32_t {
    TypeNil = 0,
    TypeInteger = 2,
    TypeInt64 = 3,
    TypeSingle = 4,
    TypeDouble = 5,
    TypeDate = 7,
    TypeString = 8,
    TypeObject = 9,
    TypeBoolean = 11,
    TypeColor = 16,
    TypePtr = 26,
  };

  Variant() noexcept = default;
  Variant(std::nullptr_t) noexcept {}
  Variant(bool v) noexcept : value_(v) {}
  // Integers of up to 32 signed bits are Integer; wider ones, and unsigned 32-bit ones, Int64.
  template <WholeNumber I>
  Variant(I v) noexcept : value_(static_cast<IntegerKind<I>>(v)) {}
  Variant(float v) noexcept : value_(v) {}
  Variant(double v) noexcept : value_(v) {}
  Variant(String v) : value_(std::move(v)) {}
  Variant(const char* utf8) : value_(String(utf8)) {}
  Variant(Color v) noexcept : value_(v) {}
  Variant(void* p) noexcept : value_(p) {}
  // A nil reference makes a nil Variant.
  template <class T>
  Variant(const Ref<T>& object) noexcept
      : value_(object ? Storage(Ref<Object>(object)) : Storage()) {}

  Type VarType() const noexcept;
  bool IsNull() const noexcept { return value_.index() == 0; }

  bool BooleanValue() const;
  std::int32_t IntegerValue() const;
  std::int64_t Int64Value() const;
  float SingleValue() const;
  double DoubleValue() const;
  String StringValue() const;
  Color ColorValue() const;
  Ref<Object> ObjectValue() const;
  void* PtrValue() const;

  bool operator==(const Variant& other) const;
  std::size_t hash() const;

 private:
  using Storage = std::variant<std::monostate, bool, std::int32_t, std::int64_t, float, double,
                               String, Color, void*, Ref<Object>>;
  template <class I>
  using IntegerKind = std::conditional_t<(sizeof(I) < 4 || (sizeof(I) == 4 && std::is_signed_v<I>)),
                                         std::int32_t, std::int64_t>;

  bool isNumber() const noexcept;
  bool isWholeNumber() const noexcept;

  Storage value_;
};

}  // namespace rt

template <>
struct std::hash<rt::Variant> {
  std::size_t operator()(const rt::Variant& v) const { return v.hash(); }
};
