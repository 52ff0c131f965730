/*
 * Exercises rt::Dictionary, a map keyed by Variant that finds keys through Variant's == and hash
 * and keeps entries in the order they were first stored. Value with two arguments stores; with one
 * it reads and throws KeyNotFoundException for an absent key. Lookup reads with a default, and
 * Keys and Values return arrays in entry order.
 */
#include <gtest/gtest.h>

#include <vector>

#include "runtime/core/Dictionary.h"

namespace {

using rt::Variant;

// Has no equality of its own, so two instances differ only by identity.
struct Thing : rt::Object {
  int id = 0;
};

std::vector<Variant> items(const rt::Ref<rt::Array<Variant>>& a) {
  return {a->begin(), a->end()};
}

// An update keeps the entry's place, while removing a key and storing it again moves it to the
// end.
TEST(Dictionary, KeepsInsertionOrderThroughUpdateRemoveAndReinsert) {
  rt::Dictionary d;
  d.Value("a", 1);
  d.Value("b", 2);
  d.Value("c", 3);
  d.Value("a", 10);  // an update keeps its place
  EXPECT_EQ(items(d.Keys()), (std::vector<Variant>{"a", "b", "c"}));
  EXPECT_EQ(items(d.Values()), (std::vector<Variant>{10, 2, 3}));

  d.Remove("a");
  d.Value("a", 11);  // stored again: now last
  d.Remove("c");
  EXPECT_EQ(items(d.Keys()), (std::vector<Variant>{"b", "a"}));
  EXPECT_EQ(items(d.Values()), (std::vector<Variant>{2, 11}));
  EXPECT_EQ(d.Count(), 2);
}

// Two equal-looking objects are separate keys because object Variants compare by identity.
TEST(Dictionary, ObjectKeysByIdentity) {
  auto first = rt::New<Thing>();
  auto second = rt::New<Thing>();  // looks the same, is another key
  rt::Dictionary d;
  d.Value(first, first);
  d.Value(second, second);
  EXPECT_EQ(d.Count(), 2);
  EXPECT_TRUE(d.Value(second).ObjectValue() == second);
  d.Remove(first);
  EXPECT_FALSE(d.HasKey(first));
  EXPECT_TRUE(d.HasKey(second));
}

// Keys match as Variant ==: strings ignoring case, numbers by value (3 and 3.0), never a string
// against a number, and nil as a key of its own. Storing under another spelling updates the value
// but keeps the first key's text.
TEST(Dictionary, KeysMatchAsVariantEquality) {
  rt::Dictionary d;
  d.Value("/Designs/Star.DST", 1);
  d.Value(3, "three");
  d.Value(Variant(), "nil key");
  EXPECT_EQ(d.Value("/designs/star.dst").IntegerValue(), 1);  // ignoring case
  EXPECT_EQ(d.Value(3.0).StringValue().bytes(), "three");     // numbers by value
  EXPECT_FALSE(d.HasKey("3"));
  EXPECT_EQ(d.Value(Variant()).StringValue().bytes(), "nil key");
  d.Value("/DESIGNS/STAR.DST", 2);
  EXPECT_EQ(d.Count(), 3);
  EXPECT_EQ(items(d.Keys())[0].StringValue().bytes(), "/Designs/Star.DST");  // first spelling
}

TEST(Dictionary, AbsentKeys) {
  rt::Dictionary d{{"k", 1}};
  EXPECT_THROW(d.Value("missing"), rt::KeyNotFoundException);
  EXPECT_THROW(d.Remove("missing"), rt::KeyNotFoundException);
  EXPECT_EQ(d.Lookup("missing", 42), Variant(42));
  EXPECT_EQ(d.Lookup("k", 42), Variant(1));
  d.Remove("k");
  EXPECT_THROW(d.Remove("k"), rt::KeyNotFoundException);
  EXPECT_EQ(d.Count(), 0);
}

TEST(Dictionary, ClearReleasesEntries) {
  auto thing = rt::New<Thing>();
  rt::Dictionary d;
  d.Value(thing, thing);
  // The count of 3 is the test's own Ref plus the entry's key and value; Clear must release both.
  EXPECT_EQ(thing->refCount(), 3);
  d.Clear();
  EXPECT_EQ(thing->refCount(), 1);
  EXPECT_EQ(d.Count(), 0);
  EXPECT_EQ(d.Keys()->Ubound(), -1);
  d.Value(thing, 0);
  EXPECT_EQ(d.Count(), 1);
}

// Enough keys that lookups must survive the table growing, with every even key removed in between;
// the survivors keep insertion order, first 1 and last 4999.
TEST(Dictionary, ManyKeysStayFindableAcrossRehashing) {
  rt::Dictionary d;
  for (int i = 0; i < 5000; ++i) d.Value(i, i * 2);
  for (int i = 0; i < 5000; i += 2) d.Remove(i);
  EXPECT_EQ(d.Count(), 2500);
  for (int i = 1; i < 5000; i += 2) ASSERT_EQ(d.Value(i).IntegerValue(), i * 2);
  EXPECT_EQ(items(d.Keys()).front(), Variant(1));
  EXPECT_EQ(items(d.Keys()).back(), Variant(4999));
}

}  // namespace
