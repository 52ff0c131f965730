/*
 * Checks rt::Format against tables of value, pattern and expected text. Each row goes through
 * expectFormats, which compares the exact bytes produced. The tables fix comma grouping, how many
 * decimals a pattern keeps and how halves round, optional # versus forced 0 placeholders, literal
 * text, where the minus sign goes, and how NaN and infinities are written.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "runtime/core/Format.h"

namespace {

struct Case {
  double value;
  const char* pattern;
  const char* expected;
};

void expectFormats(std::initializer_list<Case> cases) {
  for (const Case& c : cases) {
    // EXPECT rather than ASSERT lets every row of a table run even after one differs, and the
    // streamed value and pattern name the row that failed.
    EXPECT_EQ(rt::Format(c.value, c.pattern).bytes(), c.expected)
        << c.value << " as \"" << c.pattern << "\"";
  }
}

// A pattern with no decimal point rounds to a whole number, so 1234.5 gives 1,235. With 0,000,000
// each 0 forces a digit, so 12345 is padded to seven digits and still grouped.
TEST(Format, CountsGroupInThrees) {
  expectFormats({
      {0, "###,###,###", "0"},
      {1, "###,###,###", "1"},
      {999, "###,###,###", "999"},
      {1000, "###,###,###", "1,000"},
      {1234567, "###,###,###", "1,234,567"},
      {-1234567, "###,###,###", "-1,234,567"},
      {-1, "###,###,###", "-1"},
      {2147483647, "###,###,###", "2,147,483,647"},  // wider than the pattern: written whole
      {-2147483648.0, "###,###,###", "-2,147,483,648"},
      {1e20, "###,###,###", "100,000,000,000,000,000,000"},
      {1234.5, "###,###,###", "1,235"},
      {0.4, "###,###,###", "0"},
      {-0.4, "###,###,###", "0"},  // rounds to zero: no sign
      {12345, "0,000,000", "0,012,345"},
  });
}

// Halves round away from zero on the shortest decimal form of the value, and a carry can lengthen
// the whole part, as 99999.96 becoming 100000.0 shows.
TEST(Format, SizesKeepOneDecimal) {
  expectFormats({
      {0, "####0.0", "0.0"},
      {12.34, "####0.0", "12.3"},
      {12.35, "####0.0", "12.4"},  // shortest form 12.35: the half rounds up
      {0.15, "####0.0", "0.2"},
      {0.05, "####0.0", "0.1"},
      {-0.05, "####0.0", "-0.1"},  // half away from zero
      {-0.04, "####0.0", "0.0"},
      {9.96, "####0.0", "10.0"},  // carry into the whole part
      {99999.96, "####0.0", "100000.0"},
      {-12.34, "####0.0", "-12.3"},
      {123456789.0, "####0.0", "123456789.0"},
      {1e-300, "####0.0", "0.0"},
  });
  // The largest finite double is written out in full with no exponent: 309 digits, beginning with
  // the 17 significant digits of the literal.
  const std::string largest = rt::Format(1.7976931348623157e308, "0").bytes();
  EXPECT_EQ(largest.size(), 309u);
  EXPECT_EQ(largest.substr(0, 17), "17976931348623157");
}

// An optional # gives no leading zero, so 0.5 with #.## is .5. An empty pattern still prints the
// number, but a pattern with no placeholder comes back as its own text. A minus written in the
// pattern marks where the sign goes and is dropped for positive values.
TEST(Format, PlaceholdersLiteralsAndSign) {
  expectFormats({
      {5, "#", "5"},
      {0, "#", "0"},
      {0, "0", "0"},
      {7, "000", "007"},
      {2.5, "#", "3"},
      {-2.5, "0", "-3"},
      {3.14159, "0.00", "3.14"},
      {2.675, "0.00", "2.68"},
      {1.005, "0.00", "1.01"},
      {0.5, "#.##", ".5"},
      {0.999, "#.##", "1"},
      {1.5, "0.0#", "1.5"},
      {1.5678, "0.0#", "1.57"},
      {2, "0.0#", "2.0"},
      {0.25, ".00", ".25"},
      {42, "$#,##0.00 total", "$42.00 total"},
      {-42, "$#,##0.00", "-$42.00"},
      {-42, "#-", "42-"},
      {42, "#-", "42"},
      {-42, "-$#", "-$42"},
      {42, "-$#", "$42"},
      {42, "", "42"},
      {42, "none", "none"},
  });
}

// NaN, INF and -INF are written as those words whatever the pattern holds.
TEST(Format, NonFiniteValuesAsStrWritesThem) {
  const double inf = std::numeric_limits<double>::infinity();
  expectFormats({
      {std::nan(""), "###,###,###", "NaN"},
      {inf, "####0.0", "INF"},
      {-inf, "####0.0", "-INF"},
  });
}

}  // namespace
