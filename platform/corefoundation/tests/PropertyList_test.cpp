// Round trips between the runtime's values and the property-list wrappers.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "platform/corefoundation/CFArray.h"
#include "platform/corefoundation/CFBoolean.h"
#include "platform/corefoundation/CFData.h"
#include "platform/corefoundation/CFDate.h"
#include "platform/corefoundation/CFDictionary.h"
#include "platform/corefoundation/CFNumber.h"
#include "platform/corefoundation/CFString.h"
#include "platform/corefoundation/ContainerValue.h"

namespace CF = CoreFoundation;

namespace {

TEST(PropertyList, NumbersRoundTripAtTheirLimits) {
  const rt::Variant cases[] = {std::numeric_limits<std::int32_t>::min(),
                               std::numeric_limits<std::int32_t>::max(),
                               std::numeric_limits<std::int64_t>::min(),
                               std::numeric_limits<std::int64_t>::max(),
                               std::numeric_limits<double>::max(),
                               std::numeric_limits<double>::denorm_min(),
                               -0.0,
                               std::numeric_limits<double>::infinity(),
                               std::numeric_limits<float>::max(),
                               std::numeric_limits<float>::lowest()};
  for (const rt::Variant& value : cases) {
    SCOPED_TRACE(value.StringValue().bytes());
    CF::CFNumber number(value);
    const rt::Variant back = number.VariantValue();
    EXPECT_EQ(back.VarType(), value.VarType() == rt::Variant::TypeSingle ? rt::Variant::TypeDouble
                                                                         : value.VarType());
    EXPECT_EQ(back.DoubleValue(), value.DoubleValue());
  }
  EXPECT_THROW(CF::CFNumber{rt::Variant("1")}, rt::TypeMismatchException);
  EXPECT_THROW(CF::CFNumber{rt::Variant(true)}, rt::TypeMismatchException);
  EXPECT_THROW(CF::CFNumber{rt::Variant()}, rt::TypeMismatchException);
}

TEST(PropertyList, InexactNumbersGiveNilValueButTheirNearestReadings) {
  CF::CFNumber big{rt::Variant(std::numeric_limits<std::int64_t>::max())};
  EXPECT_EQ(big.IntegerValue(), -1);  // the low bits, as a 32-bit reading gives them
  EXPECT_EQ(big.Int64Value(), std::numeric_limits<std::int64_t>::max());
  const std::int64_t wide = std::int64_t{1} << 40;
  CFNumberRef longNumber = CFNumberCreate(nullptr, kCFNumberCFIndexType, &wide);
  CF::CFNumber number(longNumber, true);
  EXPECT_EQ(number.Type(), kCFNumberCFIndexType);
  EXPECT_TRUE(number.Value().IsNull());  // asked as a 32-bit integer
  EXPECT_EQ(number.DoubleValue(), static_cast<double>(wide));

  CF::CFNumber held(nullptr, false);
  EXPECT_EQ(held.IntegerValue(), 0);
  EXPECT_FALSE(held.IsFloat());
  EXPECT_TRUE(held.Value().IsNull());
  ASSERT_TRUE(CF::CFNumber::NaN());
  EXPECT_EQ(CF::CFNumber::NaN(), CF::CFNumber::NaN());
  EXPECT_TRUE(std::isnan(CF::CFNumber::NaN()->DoubleValue()));
  EXPECT_EQ(CF::CFNumber::NegativeInfinity()->DoubleValue(),
            -std::numeric_limits<double>::infinity());
}

rt::Ref<CF::CFTypeArray> wrappers(std::initializer_list<rt::Ref<CF::CFType>> items) {
  auto array = rt::New<CF::CFTypeArray>();
  for (const auto& item : items) array->Append(item);
  return array;
}

TEST(PropertyList, NestedArraysAndDictionariesConvertRecursively) {
  auto inner = rt::New<CF::CFArray>(
      wrappers({rt::New<CF::CFNumber>(rt::Variant(7)), CF::CFBoolean::GetTrue()}));
  auto dict = rt::New<CF::CFDictionary>(
      wrappers(
          {rt::New<CF::CFString>(rt::String("list")), rt::New<CF::CFString>(rt::String("name"))}),
      wrappers({inner, rt::New<CF::CFString>(rt::String("caf\xc3\xa9"))}));
  CF::CFArray outer(wrappers({dict, inner, rt::New<CF::CFArray>(wrappers({}))}));
  ASSERT_EQ(outer.Count(), 3);

  auto values = outer.VariantValue().ObjectValue().as<rt::Array<rt::Variant>>();
  ASSERT_TRUE(values);
  ASSERT_EQ(values->Ubound(), 2);
  auto runtimeDict = (*values)[0].ObjectValue().as<rt::Dictionary>();
  ASSERT_TRUE(runtimeDict);
  EXPECT_EQ(runtimeDict->Value("name").StringValue().bytes(), "caf\xc3\xa9");
  auto list = runtimeDict->Value("list").ObjectValue().as<rt::Array<rt::Variant>>();
  ASSERT_TRUE(list);
  ASSERT_EQ(list->Ubound(), 1);
  EXPECT_EQ((*list)[0].IntegerValue(), 7);
  EXPECT_TRUE((*list)[1].BooleanValue());
  EXPECT_EQ((*values)[2].ObjectValue().as<rt::Array<rt::Variant>>()->Ubound(), -1);

  rt::Ref<CF::CFTypeArray> keys = dict->Keys();
  ASSERT_EQ(keys->Ubound(), 1);
  EXPECT_EQ((*keys)[0]->VariantValue().StringValue().bytes(), "list");
  EXPECT_TRUE(dict->HasKey((*keys)[1]));
  EXPECT_EQ(dict->Value(rt::New<CF::CFString>(rt::String("absent"))), nullptr);
}

rt::Ref<CF::CFString> text(const char* utf8) {
  return rt::New<CF::CFString>(rt::String(utf8));
}

// A dictionary that contains itself, directly and through an array, converts with nil where it
// recurs and every other entry in place; an array in two places of the same dictionary, which
// contains no cycle, converts in both.
TEST(PropertyList, ContainersThatContainThemselvesConvertWithNilWhereTheyRecur) {
  auto dict = rt::New<CF::CFMutableDictionary>();
  auto list = rt::New<CF::CFMutableArray>(0);
  auto shared = rt::New<CF::CFArray>(wrappers({text("s")}));
  list->Append(dict);
  list->Append(shared);
  dict->Value(text("self"), dict);
  dict->Value(text("list"), list);
  dict->Value(text("name"), text("x"));
  dict->Value(text("shared"), shared);

  for (const rt::Variant& converted : {dict->VariantValue(), list->VariantValue()}) {
    auto top = converted.ObjectValue();
    auto runtimeDict = top.as<rt::Dictionary>();
    if (!runtimeDict) {  // the array: its dictionary, then the shared array
      auto values = top.as<rt::Array<rt::Variant>>();
      ASSERT_TRUE(values);
      ASSERT_EQ(values->Ubound(), 1);
      runtimeDict = (*values)[0].ObjectValue().as<rt::Dictionary>();
      ASSERT_TRUE(runtimeDict);
      EXPECT_TRUE(runtimeDict->Value("list").IsNull());
    } else {
      auto values = runtimeDict->Value("list").ObjectValue().as<rt::Array<rt::Variant>>();
      ASSERT_TRUE(values);
      ASSERT_EQ(values->Ubound(), 1);
      EXPECT_TRUE((*values)[0].IsNull());
      EXPECT_EQ((*values)[1].ObjectValue().as<rt::Array<rt::Variant>>()->Ubound(), 0);
    }
    EXPECT_EQ(runtimeDict->Count(), 4);
    EXPECT_TRUE(runtimeDict->Value("self").IsNull());
    EXPECT_EQ(runtimeDict->Value("name").StringValue().bytes(), "x");
    auto again = runtimeDict->Value("shared").ObjectValue().as<rt::Array<rt::Variant>>();
    ASSERT_TRUE(again);
    EXPECT_EQ((*again)[0].StringValue().bytes(), "s");
  }
  dict->Clear();  // the cycle's counts, given back
}

// Arrays nested deeper than the conversion goes convert to nil below its depth, and nested
// 200,000 deep they convert without exhausting the stack.
TEST(PropertyList, DeeplyNestedArraysConvertToABoundedDepth) {
  for (const std::size_t depth : {CF::ContainerValue::kMaxDepth, std::size_t{200000}}) {
    SCOPED_TRACE(depth);
    CFMutableArrayRef nested = CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks);
    for (std::size_t level = 1; level < depth; ++level) {
      CFMutableArrayRef outer = CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks);
      CFArrayAppendValue(outer, nested);
      CFRelease(nested);
      nested = outer;
    }
    CF::CFArray array(nested, true);
    rt::Variant value = array.VariantValue();
    std::size_t converted = 0;
    for (;;) {
      auto values = value.ObjectValue().as<rt::Array<rt::Variant>>();
      ASSERT_TRUE(values);
      ++converted;
      if (values->Ubound() < 0) break;  // the innermost
      ASSERT_EQ(values->Ubound(), 0);
      if ((*values)[0].IsNull()) break;  // where the conversion stops
      value = (*values)[0];
    }
    EXPECT_EQ(converted, CF::ContainerValue::kMaxDepth);
  }
}

TEST(PropertyList, CollectionArgumentsAreChecked) {
  auto one = wrappers({rt::New<CF::CFNumber>(rt::Variant(1))});
  EXPECT_THROW(CF::CFDictionary(one, wrappers({})), rt::OutOfBoundsException);
  EXPECT_THROW(CF::CFArray(wrappers({nullptr})), rt::NilObjectException);
  EXPECT_THROW(CF::CFArray(rt::Ref<CF::CFTypeArray>()), rt::NilObjectException);
  CF::CFArray array(one);
  EXPECT_THROW(array.Value(1), rt::OutOfBoundsException);
  EXPECT_THROW(array.Value(-1), rt::OutOfBoundsException);
  CF::CFMutableArray mutableArray(0);
  mutableArray.Append((*one)[0]);
  mutableArray.Value(0, rt::New<CF::CFString>(rt::String("s")));
  EXPECT_EQ(mutableArray.VariantValue().ObjectValue().as<rt::Array<rt::Variant>>()->Ubound(), 0);
  EXPECT_THROW(mutableArray.Value(1, (*one)[0]), rt::OutOfBoundsException);

  CF::CFMutableDictionary dict;
  dict.Value((*one)[0], nullptr);  // ignored, as a nil key would be
  EXPECT_EQ(dict.Count(), 0);
  dict.Value((*one)[0], (*one)[0]);
  EXPECT_EQ(dict.Count(), 1);
  dict.Remove((*one)[0]);
  EXPECT_EQ(dict.Count(), 0);
  EXPECT_EQ(CF::CFDictionary(nullptr, false).Keys()->Ubound(), -1);
}

TEST(PropertyList, EveryValueClassIsAPropertyListOfItsOwnReference) {
  auto block = rt::New<rt::MemoryBlock>(1);
  const rt::Ref<CF::CFType> values[] = {
      rt::New<CF::CFString>(rt::String("s")),
      rt::New<CF::CFMutableString>(rt::String("m")),
      rt::New<CF::CFNumber>(rt::Variant(1)),
      CF::CFBoolean::GetTrue(),
      rt::New<CF::CFData>(block),
      rt::New<CF::CFArray>(wrappers({})),
      rt::New<CF::CFDictionary>(wrappers({}), wrappers({})),
      CF::CFType::NewObject(rt::New<CF::CFString>(rt::String("t"))->Reference(), false, 0),
  };
  for (const auto& value : values) {
    SCOPED_TRACE(value->Description().toStdString());
    const auto* list = dynamic_cast<const CF::CFPropertyList*>(value.get());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Reference(), value->Reference());
  }
}

TEST(PropertyList, CollectionsHoldTheirOwnCounts) {
  auto s = [](const char* text) { return rt::New<CF::CFString>(rt::String(text)); };
  // A clone does not follow the array it was made from.
  CF::CFMutableArray source(0);
  source.Append(s("first"));
  auto clone = source.Clone();
  source.Value(0, s("changed"));
  source.Append(s("second"));
  ASSERT_EQ(clone->Count(), 1);
  EXPECT_EQ(CFArrayExtension::CFValue(clone, 0)->VariantValue().StringValue(), "first");

  // Lookup answers the default object itself where there is no value.
  auto fallback = s("fallback");
  CF::CFMutableDictionary dictionary;
  dictionary.Value(s("key"), s("value"));
  EXPECT_EQ(dictionary.Lookup(s("absent"), fallback).get(), fallback.get());
  EXPECT_EQ(dictionary.Lookup(nullptr, fallback).get(), fallback.get());
  EXPECT_EQ(CF::CFDictionary(nullptr, false).Lookup(s("key"), fallback).get(), fallback.get());
  EXPECT_EQ(dictionary.Lookup(s("key"), fallback)->VariantValue().StringValue(), "value");

  // Keys outlive their dictionary, whose key wrappers are long gone.
  rt::Ref<CF::CFTypeArray> keys;
  {
    CF::CFMutableDictionary only;
    only.Value(s("only key"), s("v"));
    keys = only.Keys();
  }
  ASSERT_EQ(keys->Ubound(), 0);
  EXPECT_EQ((*keys)[0]->VariantValue().StringValue(), "only key");
}

TEST(PropertyList, DataKeepsZeroBytes) {
  const std::uint8_t bytes[] = {0, 1, 0, 255, 0};
  auto block = rt::New<rt::MemoryBlock>(sizeof bytes);
  std::memcpy(block->data(), bytes, sizeof bytes);
  CF::CFData data(block);
  rt::Ref<rt::MemoryBlock> back = data.VariantValue().ObjectValue().as<rt::MemoryBlock>();
  ASSERT_TRUE(back);
  ASSERT_EQ(back->Size(), 5);
  EXPECT_EQ(std::memcmp(back->data(), bytes, sizeof bytes), 0);

  CF::CFMutableData mutableData(rt::New<CF::CFData>(block));
  mutableData.Append(rt::String(std::string("a\0b", 3)));
  mutableData.Replace(0, 2, nullptr, 0);
  rt::Ref<rt::MemoryBlock> changed = mutableData.Data();
  ASSERT_EQ(changed->Size(), 6);
  EXPECT_EQ(changed->Byte(1), 255);
  EXPECT_EQ(changed->Byte(4), 0);
  mutableData.Replace(1, 2, "xyz", 3);  // 2 bytes out, 3 in
  changed = mutableData.Data();
  ASSERT_EQ(changed->Size(), 7);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(changed->data()) + 1, 3), "xyz");
  EXPECT_EQ(changed->Byte(0), 0);
  EXPECT_EQ(changed->Byte(4), 'a');
  EXPECT_EQ(CF::CFData(nullptr, false).Data()->Size(), 0);
  EXPECT_TRUE(CF::CFData(rt::Ref<rt::MemoryBlock>()).IsNULL());
}

TEST(PropertyList, DatesRoundTripAroundBothOrigins) {
  constexpr double k2001 = 3061152000.0;  // 1904 to 2001, in seconds
  for (double seconds : {0.0, -1.0, 0.5, k2001 - 0.25, k2001, k2001 + 1.0, 4.1e9}) {
    SCOPED_TRACE(seconds);
    auto date = rt::New<rt::Date>();
    date->setTotalSeconds(seconds);
    CF::CFDate cfDate(date);
    EXPECT_DOUBLE_EQ(cfDate.AbsoluteTime(), seconds - k2001);
    auto back = cfDate.VariantValue().ObjectValue().as<rt::Date>();
    ASSERT_TRUE(back);
    EXPECT_DOUBLE_EQ(back->TotalSeconds(), seconds);
  }
}

}  // namespace
