#include <gtest/gtest.h>

#include <unordered_map>

#include "runtime/core/String.h"

namespace {

using rt::Encoding;
using rt::String;

TEST(String, EqualityIgnoresCaseAcrossEncodings) {
  EXPECT_EQ(String("English"), String("ENGLISH"));
  EXPECT_EQ(String("Éclair"), String("éCLAIR"));
  EXPECT_EQ(String("caf\xE9", Encoding::Latin1), String("CAFÉ"));
  EXPECT_EQ(String("caf\x8E", Encoding::MacRoman), String("café"));
  EXPECT_EQ(String(std::string("\0a\0b", 4), Encoding::UTF16BE), String("AB"));
  EXPECT_NE(String("Default"), String("Defaults"));
  EXPECT_NE(String("a"), String(""));
  EXPECT_EQ(String(), String(""));
  // Invalid bytes stay distinct from each other and from U+FFFD.
  EXPECT_NE(String("\xFF"), String("\xFE"));
  EXPECT_NE(String("\xFF"), String("\xEF\xBF\xBD"));
  // Binary safety: an embedded NUL is part of the text.
  EXPECT_NE(String(std::string("a\0b", 3)), String("a"));
}

TEST(String, CaseSensitiveCompareAndOrdering) {
  EXPECT_EQ(String("abc").compare("ABC", false), 1);
  EXPECT_EQ(String("ABC").compare("abc", false), -1);
  EXPECT_EQ(String("abc").compare("ABC", true), 0);
  EXPECT_EQ(String("ab").compare("abc", false), -1);
  EXPECT_TRUE(String("apple") < String("Banana"));
  EXPECT_TRUE(String("b") > String("A"));
}

TEST(String, HashFollowsEquality) {
  std::unordered_map<String, int> map;
  map["Italian"] = 1;
  map[String(
      "fran\xE7"
      "ais",
      Encoding::Latin1)] = 2;
  EXPECT_EQ(map.count("ITALIAN"), 1u);
  EXPECT_EQ(map.count("FRANÇAIS"), 1u);
  EXPECT_EQ(map.size(), 2u);
}

TEST(String, ConcatenationKeepsOrUnifiesEncoding) {
  const String latin = String("\xE9", Encoding::Latin1) + String("\xE8", Encoding::Latin1);
  EXPECT_EQ(latin.encoding(), Encoding::Latin1);
  EXPECT_EQ(latin.bytes(), "\xE9\xE8");

  const String mixed = String("\x8E", Encoding::MacRoman) + String("t\xE9", Encoding::Latin1);
  EXPECT_EQ(mixed.encoding(), Encoding::UTF8);
  EXPECT_EQ(mixed.bytes(), "ét\xC3\xA9");

  String s("a");
  s += String(std::string("\0b", 2));
  EXPECT_EQ(s.bytes(), std::string("a\0b", 3));
}

TEST(String, MacRomanAllBytesRoundTrip) {
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  const String mac(all, Encoding::MacRoman);
  const String utf8 = mac.converted(Encoding::UTF8);
  EXPECT_EQ(utf8.converted(Encoding::MacRoman).bytes(), all);
  // Spot checks across the table, including the euro sign and the private-use logo.
  const std::pair<unsigned char, const char*> known[] = {
      {0x80, "Ä"}, {0xA5, "•"},      {0xCA, "\u00A0"}, {0xD2, "“"}, {0xDB, "€"},
      {0xDE, "ﬁ"}, {0xF0, "\uF8FF"}, {0xF5, "ı"},      {0xFF, "ˇ"}};
  for (auto [byte, text] : known) {
    EXPECT_EQ(String(std::string(1, static_cast<char>(byte)), Encoding::MacRoman).toStdString(),
              text)
        << int(byte);
  }
}

TEST(String, ConversionsRoundTripAndReplaceWhatCannotBeHeld) {
  const std::string text = "A é € 😀";  // the emoji needs a surrogate pair in UTF-16
  EXPECT_EQ(String(text).converted(Encoding::UTF16BE).bytes(),
            std::string("\0A\0 \0\xE9\0 \x20\xAC\0 \xD8\x3D\xDE\x00", 16));
  for (Encoding e : {Encoding::UTF16BE, Encoding::UTF16LE}) {
    EXPECT_EQ(String(text).converted(e).toStdString(), text);
  }
  std::string latin;
  for (int b = 0; b < 256; ++b) latin.push_back(static_cast<char>(b));
  EXPECT_EQ(
      String(latin, Encoding::Latin1).converted(Encoding::UTF8).converted(Encoding::Latin1).bytes(),
      latin);

  EXPECT_EQ(String(text).converted(Encoding::Latin1).bytes(), "A \xE9 ? ?");
  EXPECT_EQ(String(text).converted(Encoding::MacRoman).bytes(), "A \x8E \xDB ?");
  EXPECT_EQ(String(text).converted(Encoding::ASCII).bytes(), "A ? ? ?");
  // A lone surrogate, a cut pair and an odd byte do not break the reading.
  EXPECT_EQ(String(std::string("\xDC\x00\0A\xD8\x3D", 6), Encoding::UTF16BE).toStdString(),
            "\uFFFDA\uFFFD");
  EXPECT_EQ(String(std::string("A\0B", 3), Encoding::UTF16LE).toStdString(), "A\uFFFD");
  EXPECT_EQ(String("caf\xE9", Encoding::ASCII).toStdString(), "caf\uFFFD");
  // Invalid UTF-8 and Binary bytes pass into UTF-8 unchanged.
  EXPECT_EQ(String("\xC0\xAF\xFF", Encoding::Binary).toStdString(), "\xC0\xAF\xFF");
  EXPECT_EQ(String("a\xFF").converted(Encoding::UTF16LE).toStdString(), "a\uFFFD");
}

// A name between isolate marks: its own closing marks are balanced so that none ends the
// isolate before the name does, and its own openings are closed before it ends.
TEST(String, IsolatedNamesCloseEveryMarkTheyOpenAndNoMoreThanThat) {
  const struct {
    const char* name;
    const char* expected;
  } cases[] = {
      {"Rose.dst", "\u2068Rose.dst\u2069"},
      {"", "\u2068\u2069"},
      {"\u202ERTL.dst", "\u2068\u202ERTL.dst\u2069"},
      {"a\u2069\u202Eb", "\u2068\u2068a\u2069\u202Eb\u2069"},
      {"a\u2067b", "\u2068a\u2067b\u2069\u2069"},
      {"\u2066a\u2069\u2069", "\u2068\u2068\u2066a\u2069\u2069\u2069"},
  };
  for (const auto& c : cases) EXPECT_EQ(rt::isolated(String(c.name)).bytes(), c.expected) << c.name;
  // A name that is no UTF-8 keeps its bytes.
  EXPECT_EQ(rt::isolated(String("\xFF.dst", Encoding::Binary)).bytes(), "\u2068\xFF.dst\u2069");
}

}  // namespace
