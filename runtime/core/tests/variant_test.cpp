/*
 * Checks Variant's behaviour: the type tag each constructor gives, how numbers, strings, booleans
 * and colours convert, and which conversions throw TypeMismatchException. It also checks how
 * equality and hashing compare across kinds, and that a Variant holding an object adds one
 * reference for its own lifetime.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "runtime/core/Array.h"
#include "runtime/core/Date.h"
#include "runtime/core/Variant.h"

namespace {

using rt::Variant;

struct Thing : rt::Object {};

// A null Ref reads as TypeNil, not TypeObject. A 16-bit integer is TypeInteger, but an unsigned
// 32-bit one is TypeInt64, whose range holds every uint32_t.
TEST(Variant, VarTypeOfEachKind) {
  int x = 0;
  const struct {
    Variant v;
    Variant::Type type;
  } cases[] = {
      {Variant(), Variant::TypeNil},
      {Variant(rt::Ref<Thing>()), Variant::TypeNil},  // a nil reference is nil
      {Variant(true), Variant::TypeBoolean},
      {Variant(7), Variant::TypeInteger},
      {Variant(std::int16_t{7}), Variant::TypeInteger},
      {Variant(std::uint32_t{7}), Variant::TypeInt64},
      {Variant(std::int64_t{7}), Variant::TypeInt64},
      {Variant(1.5f), Variant::TypeSingle},
      {Variant(1.5), Variant::TypeDouble},
      {Variant("text"), Variant::TypeString},
      {Variant(rt::Color(0xFF)), Variant::TypeColor},
      {Variant(static_cast<void*>(&x)), Variant::TypePtr},
      {Variant(rt::New<rt::Date>()), Variant::TypeDate},
      {Variant(rt::New<Thing>()), Variant::TypeObject},
      {Variant(rt::New<rt::Array<Variant>>()), Variant::TypeObject},
  };
  for (const auto& c : cases) EXPECT_EQ(c.v.VarType(), c.type) << c.type;
}

// Doubles truncate toward zero (2.9 to 2, -2.9 to -2), NaN gives 0, and out-of-range values
// saturate at the target's maximum. An Int64 narrows by keeping its low 32 bits, so 0x100000005
// gives 5. Strings skip leading spaces, ignore trailing text and read &h as hex.
TEST(Variant, NumbersConvertByTheRuntimeRules) {
  EXPECT_EQ(Variant(2.9).IntegerValue(), 2);
  EXPECT_EQ(Variant(-2.9).IntegerValue(), -2);
  EXPECT_EQ(Variant(std::nan("")).IntegerValue(), 0);
  EXPECT_EQ(Variant(1e300).IntegerValue(), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(Variant(1e300).Int64Value(), std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(Variant(std::int64_t{0x100000005}).IntegerValue(), 5);  // low 32 bits
  EXPECT_EQ(Variant(true).IntegerValue(), 1);
  EXPECT_EQ(Variant().DoubleValue(), 0.0);
  EXPECT_EQ(Variant(rt::Color(0xABCDEF)).Int64Value(), 0xABCDEF);
  EXPECT_EQ(Variant(" 12.5x").DoubleValue(), 12.5);
  EXPECT_EQ(Variant("&hFF").IntegerValue(), 255);
  EXPECT_EQ(Variant(3).SingleValue(), 3.0f);
}

// A single prints at single precision, so 0.1f gives 0.1. A string is true when it reads True in
// any case, not for words such as yes. Numbers are true when non-zero, and StringValue keeps a
// string's own encoding.
TEST(Variant, TextAndTruth) {
  EXPECT_EQ(Variant(-42).StringValue().bytes(), "-42");
  EXPECT_EQ(Variant(2.5).StringValue().bytes(), "2.5");
  EXPECT_EQ(Variant(0.1f).StringValue().bytes(), "0.1");
  EXPECT_EQ(Variant(false).StringValue().bytes(), "False");
  EXPECT_EQ(Variant().StringValue().bytes(), "");
  const rt::String latin("\xE9t\xE9", rt::Encoding::Latin1);
  EXPECT_EQ(Variant(latin).StringValue().encoding(), rt::Encoding::Latin1);

  EXPECT_TRUE(Variant("TRUE").BooleanValue());
  EXPECT_FALSE(Variant("yes").BooleanValue());
  EXPECT_TRUE(Variant(0.5).BooleanValue());
  EXPECT_FALSE(Variant(0).BooleanValue());
  EXPECT_FALSE(Variant().BooleanValue());
}

TEST(Variant, MeaninglessConversionsRaiseTypeMismatch) {
  const Variant object(rt::New<Thing>());
  EXPECT_THROW(object.IntegerValue(), rt::TypeMismatchException);
  EXPECT_THROW(object.StringValue(), rt::TypeMismatchException);
  EXPECT_THROW(object.BooleanValue(), rt::TypeMismatchException);
  EXPECT_THROW(Variant("x").ObjectValue(), rt::TypeMismatchException);
  EXPECT_THROW(Variant(1.5).ColorValue(), rt::TypeMismatchException);
  EXPECT_TRUE(Variant().ObjectValue().isNil());
}

// Numbers compare by value across widths and float types, but a 64-bit integer is not rounded to a
// double: 9007199254740993 differs from 2^53 = 9007199254740992.0. Strings, booleans and colours
// never equal a number in these cases, and every equal pair, including 3 and 3.0, must hash alike.
TEST(Variant, EqualityByKind) {
  auto a = rt::New<Thing>();
  const struct {
    Variant x, y;
    bool equal;
  } cases[] = {
      {Variant(), Variant(), true},
      {Variant(), Variant(0), false},
      {Variant(3), Variant(std::int64_t{3}), true},
      {Variant(3), Variant(3.0), true},
      {Variant(3), Variant(3.5), false},
      {Variant(0.5f), Variant(0.5), true},
      {Variant(std::int64_t{9007199254740993}), Variant(9007199254740992.0), false},
      {Variant("Abc"), Variant("aBC"), true},  // strings ignore case
      {Variant("1"), Variant(1), false},
      {Variant(true), Variant(1), false},
      {Variant(rt::Color(1)), Variant(1), false},
      {Variant(a), Variant(a), true},
      {Variant(a), Variant(rt::New<Thing>()), false},  // objects by identity
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.x == c.y, c.equal) << c.x.VarType() << " " << c.y.VarType();
    if (c.equal) {
      EXPECT_EQ(c.x.hash(), c.y.hash());
    }
  }
}

// The Variant adds one reference and releases it at the end of the block, so the count goes 1, 2,
// 1.
TEST(Variant, HoldsItsObject) {
  auto thing = rt::New<Thing>();
  {
    Variant v(thing);
    EXPECT_EQ(thing->refCount(), 2);
    EXPECT_TRUE(v.ObjectValue() == thing);
  }
  EXPECT_EQ(thing->refCount(), 1);
}

}  // namespace
