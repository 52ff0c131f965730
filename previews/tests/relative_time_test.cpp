/*
 * Tests Relative_Time, which spells 32-bit signed integers as English words. A table of cases
 * covers the whole span from zero up to both int32 limits. Between groups the spelling puts
 * commas, and an "and" comes before a last part under a hundred. Some round numbers from 1100 to
 * 1999 are given as "hundred", and negatives take a "negative" prefix. A second test checks the
 * three-digit-group helper and the small, tens and bigs word tables, including that an index
 * outside each table throws rt::OutOfBoundsException.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "previews/RelativeTime.h"
#include "runtime/core/Exceptions.h"

namespace {

// The table holds the hundreds form for 1100, 1500 and 1900 only, while 1101, 1999 and 2100 keep
// the thousand form. -1100 also keeps the thousand form ("negative one thousand, one hundred").
// INT32_MIN is included because its magnitude cannot be held as a positive int32.
TEST(RelativeTime, NumbersInWords) {
  struct Case {
    std::int32_t n;
    const char* words;
  } cases[] = {
      {0, "zero"},
      {7, "seven"},
      {13, "thirteen"},
      {20, "twenty"},
      {21, "twenty-one"},
      {99, "ninety-nine"},
      {100, "one hundred"},
      {101, "one hundred and one"},
      {110, "one hundred and ten"},
      {999, "nine hundred and ninety-nine"},
      {1000, "one thousand"},
      {1001, "one thousand and one"},
      {1010, "one thousand and ten"},
      {1100, "eleven hundred"},
      {1101, "one thousand, one hundred and one"},
      {1500, "fifteen hundred"},
      {1900, "nineteen hundred"},
      {1999, "one thousand, nine hundred and ninety-nine"},
      {2000, "two thousand"},
      {2005, "two thousand and five"},
      {2100, "two thousand, one hundred"},
      {12345, "twelve thousand, three hundred and forty-five"},
      {100000, "one hundred thousand"},
      {1000000, "one million"},
      {1000001, "one million and one"},
      {1000100, "one million, one hundred"},
      {2001005, "two million, one thousand and five"},
      {2147483647,
       "two billion, one hundred and forty-seven million, four hundred and eighty-three "
       "thousand, six hundred and forty-seven"},
      {-5, "negative five"},
      {-1000, "negative one thousand"},
      {-1100, "negative one thousand, one hundred"},
      {std::numeric_limits<std::int32_t>::min(),
       "negative two billion, one hundred and forty-seven million, four hundred and "
       "eighty-three thousand, six hundred and forty-eight"},
  };
  // Streaming c.n into the expectation names the failing number in the report.
  for (const Case& c : cases) {
    EXPECT_EQ(Relative_Time::inEnglish(c.n).bytes(), c.words) << c.n;
  }
}

TEST(RelativeTime, GroupsAndTables) {
  // A zero group spells as empty, which is why 1000001 reads "one million and one" with no
  // thousands words between.
  EXPECT_EQ(Relative_Time::ThreeDigitGroupToWords(0).bytes(), "");
  EXPECT_EQ(Relative_Time::ThreeDigitGroupToWords(305).bytes(), "three hundred and five");
  // Index 1 of the tens table is empty, since ten to nineteen come from the small-number table.
  EXPECT_EQ(Relative_Time::tens(1).bytes(), "");
  EXPECT_EQ(Relative_Time::bigs(3).bytes(), "billion");
  // These throws mark the table bounds: smalls covers 0 to 19, and bigs ends at index 3,
  // "billion", the largest needed for int32.
  EXPECT_THROW(Relative_Time::smalls(20), rt::OutOfBoundsException);
  EXPECT_THROW(Relative_Time::tens(-1), rt::OutOfBoundsException);
  EXPECT_THROW(Relative_Time::bigs(4), rt::OutOfBoundsException);
}

}  // namespace
