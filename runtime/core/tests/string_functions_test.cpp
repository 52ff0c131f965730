/*
 * Tests the free string functions in rt: lengths, slicing, case-insensitive search, split, join
 * and replace, trimming and case mapping, number and text conversion, code points, comparison and
 * encoding declarations. Positions and counts are 1-based and in characters, not bytes, and the
 * results shown keep the source string's encoding. Each check goes through expectBytes or reads
 * bytes() directly, so case and encoding differences are caught.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>

#include "runtime/core/StringFunctions.h"

namespace {

using rt::Encoding;
using rt::String;

// Compares bytes exactly: String's == ignores case, which would hide faults here.
void expectBytes(const String& actual, const std::string& expected, const char* what) {
  EXPECT_EQ(actual.bytes(), expected) << what;
}

TEST(StringFunctions, LengthsCountCharactersAndBytes) {
  EXPECT_EQ(rt::Len("héllo €"), 7);
  // é and € take 2 and 3 bytes in UTF-8, so the 7 characters fill 10 bytes.
  EXPECT_EQ(rt::LenB("héllo €"), 10);
  EXPECT_EQ(rt::Len(String(std::string("\0A\xD8\x3D\xDE\x00", 6), Encoding::UTF16BE)), 2);
  EXPECT_EQ(rt::Len(String("a\xFF\xC3")), 3);  // invalid bytes count one each
  EXPECT_EQ(rt::Len(""), 0);
}

TEST(StringFunctions, SlicesClipOutOfRangeArguments) {
  const String s = "aé€😀b";
  struct Case {
    String actual;
    const char* expected;
    const char* what;
  };
  // s holds five characters of 1 to 4 bytes each, so the expected slices show counting by
  // character: Mid(s, 2, 2) starts at the second character, é. A start below 1 counts as 1, a
  // count of zero or less gives empty text, and a start or length past the end is cut at the end.
  const Case cases[] = {
      {rt::Left(s, 2), "aé", "Left 2"},
      {rt::Left(s, 0), "", "Left 0"},
      {rt::Left(s, -5), "", "Left -5"},
      {rt::Left(s, 99), "aé€😀b", "Left past end"},
      {rt::Left(s, INT_MAX), "aé€😀b", "Left INT_MAX"},
      {rt::Right(s, 2), "😀b", "Right 2"},
      {rt::Right(s, -1), "", "Right -1"},
      {rt::Right(s, 99), "aé€😀b", "Right past end"},
      {rt::Mid(s, 3), "€😀b", "Mid 3"},
      {rt::Mid(s, 2, 2), "é€", "Mid 2,2"},
      {rt::Mid(s, 5, 10), "b", "Mid length past end"},
      {rt::Mid(s, 6), "", "Mid just past end"},
      {rt::Mid(s, 100, 1), "", "Mid start far past end"},
      {rt::Mid(s, 0, 2), "aé", "Mid start 0"},
      {rt::Mid(s, INT_MIN, INT_MAX), "aé€😀b", "Mid extreme"},
      {rt::Mid(s, 2, 0), "", "Mid length 0"},
      {rt::Mid(s, 2, -3), "", "Mid negative length"},
      {rt::Mid("", 1, 1), "", "Mid of empty"},
  };
  for (const Case& c : cases) expectBytes(c.actual, c.expected, c.what);
  // Slicing keeps the encoding and never splits a UTF-16 surrogate pair.
  const String wide = String("a😀").converted(Encoding::UTF16LE);
  EXPECT_EQ(rt::Right(wide, 1).encoding(), Encoding::UTF16LE);
  EXPECT_EQ(rt::Right(wide, 1).toStdString(), "😀");
}

TEST(StringFunctions, InStrFindsIgnoringCaseFromStart) {
  struct Case {
    int start;
    const char* source;
    const char* find;
    int expected;
  };
  // The start is clamped up to 1; a start past the end, an empty search text or one longer than
  // the source gives 0. é€x finds X at 3, a character position, not a byte offset.
  const Case cases[] = {
      {1, "Hello World", "world", 7},
      {1, "Hello", "x", 0},
      {1, "Hello", "", 0},
      {1, "", "a", 0},
      {3, "abcabc", "ab", 4},
      {5, "abcabc", "ab", 0},
      {0, "abc", "a", 1},
      {-7, "abc", "c", 3},
      {4, "abc", "c", 0},
      {INT_MAX, "abc", "c", 0},
      {1, "é€x", "X", 3},
      {1, "ab", "abc", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rt::InStr(c.start, c.source, c.find), c.expected)
        << c.start << " " << c.source << " / " << c.find;
  }
  // The source is Latin-1 and the search text UTF-8, and the match at character 4 shows they are
  // compared as characters with case ignored.
  EXPECT_EQ(rt::InStr(String("caf\xE9!", Encoding::Latin1), "É!"), 4);
}

TEST(StringFunctions, SplitJoinAndReplace) {
  // Adjacent separators yield an empty field between them rather than being merged.
  const auto fields = rt::Split("a,b,,c", ",");
  ASSERT_EQ(fields.size(), 4u);
  expectBytes(fields[2], "", "empty field");
  expectBytes(rt::Join(fields, "; "), "a; b; ; c", "Join");
  EXPECT_EQ(rt::Split("", ",").size(), 0u);
  EXPECT_EQ(rt::Split("a b", "").size(), 1u);
  // Splitting empty text gives no fields, an empty separator leaves the text whole as one field,
  // and the separator matches whatever its case.
  EXPECT_EQ(rt::Split("xAndyandz", "AND").size(), 3u);
  expectBytes(rt::Join({}, ","), "", "Join of none");
  expectBytes(rt::Join({"x"}, ","), "x", "Join of one");

  expectBytes(rt::Replace("12.5 x 3.0 mm", ".", ","), "12,5 x 3.0 mm", "Replace first");
  expectBytes(rt::ReplaceAll("12.5 x 3.0 mm", ".", ","), "12,5 x 3,0 mm", "ReplaceAll");
  expectBytes(rt::ReplaceAll("aAa", "a", "bb"), "bbbbbb", "ReplaceAll ignores case");
  // ReplaceAll resumes after each replacement, so aaa holds one aa match plus a leftover a.
  expectBytes(rt::ReplaceAll("aaa", "aa", "a"), "aa", "matches do not overlap");
  expectBytes(rt::Replace("abc", "", "x"), "abc", "empty old text");
  expectBytes(rt::Replace("abc", "z", "x"), "abc", "no match");
  // The replacement is converted into the source's encoding.
  const String latin = rt::Replace(String("a-b", Encoding::Latin1), "-", "é");
  EXPECT_EQ(latin.encoding(), Encoding::Latin1);
  expectBytes(latin,
              "a\xE9"
              "b",
              "Latin-1 replacement");
}

TEST(StringFunctions, TrimAndCase) {
  expectBytes(rt::Trim(" \t a b \r\n"), "a b", "Trim");
  expectBytes(rt::LTrim("  a "), "a ", "LTrim");
  expectBytes(rt::RTrim("  a "), "  a", "RTrim");
  expectBytes(rt::Trim("   "), "", "all blank");
  // ß stays as it is rather than growing to two letters, while é maps to É.
  expectBytes(rt::Uppercase("straße é"), "STRAßE É", "Uppercase");
  expectBytes(rt::Lowercase("ÀB\xFF"), "àb\xFF", "Lowercase keeps invalid bytes");
  const String mac = rt::Uppercase(String("\x8E", Encoding::MacRoman));  // é
  EXPECT_EQ(mac.encoding(), Encoding::MacRoman);
  // The Mac Roman byte is case-mapped as a character and written back as Mac Roman, keeping the
  // encoding.
  expectBytes(mac, "\x83", "Mac Roman É");
  // ÿ upper-cases to Ÿ, which Latin-1 cannot hold: it stays as it is.
  expectBytes(rt::Uppercase(String("\xFF", Encoding::Latin1)), "\xFF", "Latin-1 ÿ");
}

TEST(StringFunctions, NumbersToText) {
  expectBytes(rt::Str(0), "0", "0");
  expectBytes(rt::Str(-42), "-42", "-42");
  expectBytes(rt::Str(INT_MIN), "-2147483648", "INT_MIN");
  expectBytes(rt::Str(INT64_MAX), "9223372036854775807", "INT64_MAX");
  expectBytes(rt::Str(3.0), "3", "3.0");
  // Negative zero prints without its sign.
  expectBytes(rt::Str(-0.0), "0", "-0");
  expectBytes(rt::Str(2.5), "2.5", "2.5");
  expectBytes(rt::Str(0.1), "0.1", "0.1");
  expectBytes(rt::Str(-1234567.0), "-1234567", "whole real");
  // Whole reals print without a decimal point until large enough to switch to exponent form, as
  // 1e20 does.
  expectBytes(rt::Str(1e20), "1e+20", "large real");
  expectBytes(rt::Str(std::nan("")), "NaN", "NaN");
  expectBytes(rt::Str(-std::numeric_limits<double>::infinity()), "-INF", "-INF");

  expectBytes(rt::Hex(255), "FF", "255");
  expectBytes(rt::Hex(0), "0", "0");
  // An int prints as its 32-bit two's-complement form and an int64 as its 64-bit form, in upper
  // case with no leading zeros.
  expectBytes(rt::Hex(-1), "FFFFFFFF", "-1 as 32 bits");
  expectBytes(rt::Hex(std::int64_t{-2}), "FFFFFFFFFFFFFFFE", "-2 as 64 bits");
  expectBytes(rt::Hex(std::uintptr_t{0xDEADBEEF}), "DEADBEEF", "pointer value");
}

TEST(StringFunctions, TextToNumbers) {
  // Val skips leading blanks, reads the longest numeric prefix and ignores the rest, so 1,234 and
  // 1e both give 1. Text with no digits gives 0, &h starts a hexadecimal number, overflow gives
  // infinity and underflow 0.
  const std::pair<const char*, double> cases[] = {
      {"42", 42},
      {"  -3.5kg", -3.5},
      {"+7", 7},
      {".5", 0.5},
      {"-.5", -0.5},
      {"1e3", 1000},
      {"2E-2x", 0.02},
      {"1e", 1},
      {"5.", 5},
      {"abc", 0},
      {"", 0},
      {"-", 0},
      {".", 0},
      {"&hFF", 255},
      {"&h", 0},
      {"1,234", 1},
      {"1e999", std::numeric_limits<double>::infinity()},
      {"1e-999", 0},
  };
  for (auto [text, value] : cases) EXPECT_EQ(rt::Val(text), value) << text;
}

TEST(StringFunctions, CharactersAndCodes) {
  expectBytes(rt::Chr(65), "A", "A");
  expectBytes(rt::Chr(0x20AC), "€", "euro");
  expectBytes(rt::Chr(0x1F600), "😀", "emoji");
  // Surrogate code points and values past 0x10FFFF are not characters, so Chr returns empty text.
  expectBytes(rt::Chr(0xD800), "", "surrogate");
  expectBytes(rt::Chr(0x110000), "", "past Unicode");
  // Asc gives the first character's code point: 0x20AA + 2 is 0x20AC, the value Chr turns into €.
  EXPECT_EQ(rt::Asc("€uro"), 0x20AAu + 2);
  // For a Mac Roman string Asc returns the Unicode code point rather than the byte value.
  EXPECT_EQ(rt::Asc(String("\xDB", Encoding::MacRoman)), 0x20ACu);
  // A lone byte that is not valid UTF-8 gives its own value.
  EXPECT_EQ(rt::Asc("\xFF"), 0xFFu);
  EXPECT_EQ(rt::Asc(""), 0u);
  EXPECT_EQ(rt::Asc(rt::Chr(31)), 31u);
}

TEST(StringFunctions, CompareAndEncodingDeclarations) {
  // The third argument picks the mode: 0 is case-sensitive and puts abc after ABC, while 1 ignores
  // case.
  EXPECT_EQ(rt::StrComp("abc", "ABC", 0), 1);
  EXPECT_EQ(rt::StrComp("abc", "ABC", 1), 0);
  EXPECT_EQ(rt::StrComp("a", "b", 1), -1);
  const String declared = rt::DefineEncoding(String("\xE9"), rt::Encodings::ISOLatin1);
  // DefineEncoding only labels the bytes and leaves them unchanged; ConvertEncoding rewrites them
  // into UTF-8 and relabels them.
  EXPECT_EQ(declared.bytes(), "\xE9");
  EXPECT_EQ(rt::ConvertEncoding(declared, rt::Encodings::UTF8).bytes(), "é");
  EXPECT_EQ(rt::ConvertEncoding(declared, rt::Encodings::UTF8).encoding(), Encoding::UTF8);
}

}  // namespace
