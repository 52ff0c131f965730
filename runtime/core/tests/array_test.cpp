/*
 * Checks rt::Array's bounds: elements run from 0 to Ubound, an empty array has Ubound -1, and
 * every index outside that range raises OutOfBoundsException. A size given to the constructor is a
 * Ubound, not a count.
 */
#include <gtest/gtest.h>

#include <vector>

#include "runtime/core/Array.h"

namespace {

using IntArray = rt::Array<int>;

// Copies the elements so that a whole array can be compared with one EXPECT_EQ.
std::vector<int> items(const IntArray& a) {
  return {a.begin(), a.end()};
}

TEST(Array, EmptyHasUboundMinusOneAndRejectsEveryIndex) {
  IntArray a;
  EXPECT_EQ(a.Ubound(), -1);
  EXPECT_THROW(a[0], rt::OutOfBoundsException);
  EXPECT_THROW(a.Remove(0), rt::OutOfBoundsException);
  EXPECT_EQ(IntArray(-1).Ubound(), -1);
  // IntArray(2) holds three elements, indices 0 to 2.
  EXPECT_EQ(IntArray(2).Ubound(), 2);
}

TEST(Array, IndexOutsideRaises) {
  IntArray a{10, 20, 30};
  EXPECT_EQ(a[2], 30);
  EXPECT_THROW(a[3], rt::OutOfBoundsException);
  EXPECT_THROW(a[-1], rt::OutOfBoundsException);
}

TEST(Array, InsertAndRemoveAtBothEnds) {
  IntArray a{2, 3};
  a.Insert(0, 1);
  a.Insert(a.Ubound() + 1, 4);  // one past the end appends
  EXPECT_EQ(items(a), (std::vector<int>{1, 2, 3, 4}));
  // Insert takes positions 0 to Ubound + 1 only.
  EXPECT_THROW(a.Insert(a.Ubound() + 2, 9), rt::OutOfBoundsException);
  EXPECT_THROW(a.Insert(-1, 9), rt::OutOfBoundsException);

  a.Remove(0);
  a.Remove(a.Ubound());
  EXPECT_EQ(items(a), (std::vector<int>{2, 3}));
  EXPECT_THROW(a.Remove(a.Ubound() + 1), rt::OutOfBoundsException);
  a.Remove(0);
  a.Remove(0);
  EXPECT_EQ(a.Ubound(), -1);
}

TEST(Array, IndexOfFromStart) {
  IntArray a{5, 7, 5};
  EXPECT_EQ(a.IndexOf(5), 0);
  EXPECT_EQ(a.IndexOf(5, 1), 2);
  EXPECT_EQ(a.IndexOf(5, 3), -1);
  EXPECT_EQ(a.IndexOf(9), -1);
}

// Redim sets a new Ubound, keeping the elements up to it and filling any growth with 0; -1 empties
// the array and anything lower throws.
TEST(Array, RedimKeepsPrefixAndDefaultsGrowth) {
  IntArray a{1, 2, 3};
  a.Redim(0);
  EXPECT_EQ(items(a), std::vector<int>{1});
  a.Redim(2);
  EXPECT_EQ(items(a), (std::vector<int>{1, 0, 0}));
  a.Redim(-1);
  EXPECT_EQ(a.Ubound(), -1);
  EXPECT_THROW(a.Redim(-2), rt::OutOfBoundsException);
}

// Copies of a Ref share one array, and calling through a nil Ref raises NilObjectException.
TEST(Array, IsSharedByReferenceAndMayBeNil) {
  auto a = rt::New<IntArray>();
  rt::Ref<IntArray> b = a;
  b->Append(1);
  EXPECT_EQ(a->Ubound(), 0);

  rt::Ref<IntArray> nil;
  EXPECT_THROW(nil->Ubound(), rt::NilObjectException);
}

// Indexing a bool array must give a writable element, as it does for any other element type.
TEST(Array, BooleanElementsAreAssignable) {
  rt::Array<bool> flags(1);
  flags[1] = true;
  EXPECT_FALSE(flags[0]);
  EXPECT_TRUE(flags[1]);
}

}  // namespace
