/*
 * Checks the character layer under String: decodeChar reads one code point or one raw byte at a
 * position, encodeChar appends a code point's bytes or refuses, and convertText re-encodes a whole
 * byte string. Each test runs a table of cases in a loop and prints the input on failure. A byte
 * that cannot start a valid character in UTF-8, Binary or ASCII decodes as kRawByte plus its
 * value. encodeChar writes such a code back as that byte in UTF-8 and Binary, and refuses it in
 * Latin-1 and UTF-16LE.
 */
#include "runtime/core/TextEncoding.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using rt::Encoding;
using namespace std::string_literals;

// The code decodeChar gives for an unreadable byte: raw(0xC0) is kRawByte + 0xC0, so each byte
// value has its own code. In Latin-1, 0xFF encodes while raw(0xFF) is refused, so these codes are
// apart from real characters.
constexpr char32_t raw(unsigned char byte) {
  return rt::kRawByte + byte;
}

// A rejected UTF-8 or ASCII sequence consumes only its first byte, so a reader stepping by length
// resumes at the next one. A UTF-16 surrogate without its partner consumes its two bytes and
// yields U+FFFD. A lone last byte decodes as a raw byte of length 1.
TEST(TextEncoding, DecodesOneCharacterOrOneRawByte) {
  struct Case {
    std::string bytes;
    // Byte offset to decode at: in the three-byte UTF-16BE case, offset 2 leaves a single byte,
    // which becomes raw(0x41).
    std::size_t pos;
    Encoding encoding;
    char32_t code;
    // Bytes consumed, which is the step to the next character.
    std::size_t length;
  } cases[] = {
      {"A", 0, Encoding::UTF8, U'A', 1},
      {"a\xC3\xA9", 1, Encoding::UTF8, 0xE9, 2},
      {"\xE2\x82\xAC", 0, Encoding::UTF8, 0x20AC, 3},
      {"\xED\x9F\xBF", 0, Encoding::UTF8, 0xD7FF, 3},
      {"\xEE\x80\x80", 0, Encoding::UTF8, 0xE000, 3},
      {"\xF0\x9F\x98\x80", 0, Encoding::UTF8, 0x1F600, 4},
      {"\xF4\x8F\xBF\xBF", 0, Encoding::UTF8, 0x10FFFF, 4},
      {"\xC3\xA9", 0, Encoding::Binary, 0xE9, 2},
      // Overlong forms, surrogates, values past U+10FFFF, cut and stray bytes.
      {"\xC0\xAF", 0, Encoding::UTF8, raw(0xC0), 1},
      {"\xC1\xBF", 0, Encoding::UTF8, raw(0xC1), 1},
      {"\xE0\x9F\xBF", 0, Encoding::UTF8, raw(0xE0), 1},
      {"\xF0\x8F\xBF\xBF", 0, Encoding::UTF8, raw(0xF0), 1},
      {"\xED\xA0\x80", 0, Encoding::UTF8, raw(0xED), 1},
      {"\xF4\x90\x80\x80", 0, Encoding::UTF8, raw(0xF4), 1},
      {"\xF5\x80\x80\x80", 0, Encoding::UTF8, raw(0xF5), 1},
      {"\xF8\x88\x80\x80\x80", 0, Encoding::UTF8, raw(0xF8), 1},
      {"\xE2\x82", 0, Encoding::UTF8, raw(0xE2), 1},
      {"\xF0\x9F\x98", 0, Encoding::UTF8, raw(0xF0), 1},
      {"\xC3\x28", 0, Encoding::UTF8, raw(0xC3), 1},
      {"\xE2\x28\xAC", 0, Encoding::UTF8, raw(0xE2), 1},
      {"\xE2\x82\x28", 0, Encoding::UTF8, raw(0xE2), 1},
      {"\x80", 0, Encoding::UTF8, raw(0x80), 1},
      {"\xFF", 0, Encoding::Binary, raw(0xFF), 1},
      {"\0A"s, 0, Encoding::UTF16BE, U'A', 2},
      {"A\0"s, 0, Encoding::UTF16LE, U'A', 2},
      {"\xAC\x20", 0, Encoding::UTF16LE, 0x20AC, 2},
      {"\xD8\x3D\xDE\x00"s, 0, Encoding::UTF16BE, 0x1F600, 4},
      {"\x3D\xD8\x00\xDE"s, 0, Encoding::UTF16LE, 0x1F600, 4},
      // A surrogate that is not half of a pair, and an odd last byte.
      {"\xD8\x3D\0A"s, 0, Encoding::UTF16BE, 0xFFFD, 2},
      {"\xDE\x00\xD8\x3D"s, 0, Encoding::UTF16BE, 0xFFFD, 2},
      {"\xD8\x3D\xDE", 0, Encoding::UTF16BE, 0xFFFD, 2},
      {"\x3D\xD8", 0, Encoding::UTF16LE, 0xFFFD, 2},
      {"\0A\x41"s, 2, Encoding::UTF16BE, raw(0x41), 1},
      {"\x7F", 0, Encoding::ASCII, 0x7F, 1},
      {"\x80", 0, Encoding::ASCII, raw(0x80), 1},
      {"\xFF", 0, Encoding::Latin1, 0xFF, 1},
      {"A", 0, Encoding::MacRoman, U'A', 1},
      {"\xDB", 0, Encoding::MacRoman, 0x20AC, 1},
      {"\xF0", 0, Encoding::MacRoman, 0xF8FF, 1},
  };
  for (const auto& c : cases) {
    const rt::DecodedChar got = rt::decodeChar(c.bytes, c.pos, c.encoding);
    EXPECT_EQ(got.code, c.code) << testing::PrintToString(c.bytes);
    EXPECT_EQ(got.length, c.length) << testing::PrintToString(c.bytes);
  }
}

// encodeChar appends to out and returns whether the encoding holds the code. U+00A4 has no
// MacRoman byte, U+0100 lies past Latin-1, and surrogate values have no form in UTF-8 or UTF-16.
TEST(TextEncoding, EncodesOnlyWhatTheEncodingHolds) {
  struct Case {
    char32_t code;
    Encoding encoding;
    std::optional<std::string> bytes;
  } cases[] = {
      {U'A', Encoding::ASCII, "A"},
      {0x80, Encoding::ASCII, std::nullopt},
      {0xFF, Encoding::Latin1, "\xFF"},
      {0x100, Encoding::Latin1, std::nullopt},
      {U'A', Encoding::MacRoman, "A"},
      {0xE9, Encoding::MacRoman, "\x8E"},
      {0x20AC, Encoding::MacRoman, "\xDB"},
      {0xF8FF, Encoding::MacRoman, "\xF0"},
      {0x02C7, Encoding::MacRoman, "\xFF"},
      {0xA4, Encoding::MacRoman, std::nullopt},
      {0x7FF, Encoding::UTF8, "\xDF\xBF"},
      {0x800, Encoding::UTF8, "\xE0\xA0\x80"},
      {0xFFFF, Encoding::UTF8, "\xEF\xBF\xBF"},
      {0x10000, Encoding::UTF8, "\xF0\x90\x80\x80"},
      {0x10FFFF, Encoding::Binary, "\xF4\x8F\xBF\xBF"},
      {0xD800, Encoding::UTF8, std::nullopt},
      {0xDFFF, Encoding::UTF16BE, std::nullopt},
      {0xFFFD, Encoding::UTF16LE, "\xFD\xFF"},
      {0x1F600, Encoding::UTF16BE, "\xD8\x3D\xDE\x00"s},
      {0x1F600, Encoding::UTF16LE, "\x3D\xD8\x00\xDE"s},
      {raw(0xFF), Encoding::UTF8, "\xFF"},
      {raw(0x00), Encoding::Binary, "\0"s},
      {raw(0xFF), Encoding::UTF16LE, std::nullopt},
      {raw(0xFF), Encoding::Latin1, std::nullopt},
  };
  for (const auto& c : cases) {
    // Starting from x shows that bytes are appended rather than assigned, and that a refusal adds
    // nothing.
    std::string out = "x";
    EXPECT_EQ(rt::encodeChar(c.code, c.encoding, out), c.bytes.has_value())
        << std::hex << static_cast<unsigned>(c.code);
    std::string expected = "x";
    if (c.bytes) expected += *c.bytes;
    EXPECT_EQ(out, expected) << std::hex << static_cast<unsigned>(c.code);
  }
}

// A code the target cannot hold becomes ? in ASCII, Latin-1 and MacRoman, and U+FFFD in UTF-8 and
// UTF-16. Raw bytes read from UTF-8 or Binary pass unchanged into either of those. Unreadable
// input from ASCII or UTF-16 becomes U+FFFD even there, as the single byte 0x01 read as UTF-16BE
// into Binary shows.
TEST(TextEncoding, ConvertsAndReplacesWhatCannotBeHeld) {
  const std::string fffdBE = "\xFF\xFD", fffdLE = "\xFD\xFF", fffd8 = "\xEF\xBF\xBD";
  struct Case {
    std::string bytes;
    Encoding from, to;
    std::string converted;
  } cases[] = {
      {"", Encoding::UTF8, Encoding::UTF16LE, ""},
      {"", Encoding::UTF16BE, Encoding::Latin1, ""},
      {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", Encoding::UTF8, Encoding::UTF16BE,
       "\0\xE9\x20\xAC\xD8\x3D\xDE\x00"s},
      {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", Encoding::UTF8, Encoding::Latin1, "\xE9??"},
      {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", Encoding::UTF8, Encoding::MacRoman, "\x8E\xDB?"},
      {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", Encoding::UTF8, Encoding::ASCII, "???"},
      // Invalid UTF-8 passes into UTF-8 and Binary unchanged, and is replaced elsewhere.
      {"\xC0\xAF\xED\xA0\x80\xFF", Encoding::UTF8, Encoding::Binary, "\xC0\xAF\xED\xA0\x80\xFF"},
      {"\xC0\xAF\xE2\x82", Encoding::Binary, Encoding::UTF8, "\xC0\xAF\xE2\x82"},
      {"a\xFF", Encoding::UTF8, Encoding::UTF16LE, "a\0"s + fffdLE},
      {"\xED\xA0\x80", Encoding::UTF8, Encoding::UTF16BE, fffdBE + fffdBE + fffdBE},
      {"\xF4\x90\x80\x80", Encoding::UTF8, Encoding::UTF16LE, fffdLE + fffdLE + fffdLE + fffdLE},
      {"\xE2\x82", Encoding::UTF8, Encoding::MacRoman, "??"},
      // Runs of ASCII longer than a machine word, cut by characters of other lengths.
      {"abcdefg\xC3\xA9hijklmnopqrs\xFFtuvwxyz0123456789", Encoding::UTF8, Encoding::UTF16LE,
       "a\0b\0c\0d\0e\0f\0g\0\xE9\0h\0i\0j\0k\0l\0m\0n\0o\0p\0q\0r\0s\0"s + fffdLE +
           "t\0u\0v\0w\0x\0y\0z\0"
           "0\0"
           "1\0"
           "2\0"
           "3\0"
           "4\0"
           "5\0"
           "6\0"
           "7\0"
           "8\0"
           "9\0"s},
      {"abcdefg\xC3\xA9hijklmnopqrs\xFFtuvwxyz0123456789", Encoding::UTF8, Encoding::Latin1,
       "abcdefg\xE9hijklmnopqrs?tuvwxyz0123456789"},
      // Invalid bytes of the other encodings are lost.
      {"caf\xE9", Encoding::ASCII, Encoding::UTF8, "caf" + fffd8},
      {"caf\xE9", Encoding::ASCII, Encoding::UTF16BE, "\0c\0a\0f"s + fffdBE},
      {"caf\xE9", Encoding::ASCII, Encoding::Latin1, "caf?"},
      {"\0A\xD8"s, Encoding::UTF16BE, Encoding::UTF8, "A" + fffd8},
      {"\x01", Encoding::UTF16BE, Encoding::Binary, fffd8},
      {"\x01", Encoding::UTF16LE, Encoding::Latin1, "?"},
      {"\0\xDC"s, Encoding::UTF16LE, Encoding::UTF8, fffd8},
      {"\xD8\x00\0A"s, Encoding::UTF16BE, Encoding::UTF8, fffd8 + "A"},
      {"\xD8\x00"s, Encoding::UTF16BE, Encoding::Latin1, "?"},
      {"\xD8\x3D\xDE\x00"s, Encoding::UTF16BE, Encoding::UTF16LE, "\x3D\xD8\x00\xDE"s},
      {"\xE9\0"s, Encoding::UTF16LE, Encoding::Latin1, "\xE9"},
      {"\xE9\xFF\xA4", Encoding::Latin1, Encoding::MacRoman, "\x8E\xD8?"},
      {"\xE9", Encoding::Latin1, Encoding::ASCII, "?"},
      {"\xDB\xF0", Encoding::MacRoman, Encoding::UTF8, "\xE2\x82\xAC\xEF\xA3\xBF"},
      {"\xDB\x8E", Encoding::MacRoman, Encoding::Latin1, "?\xE9"},
      {"\xDB", Encoding::MacRoman, Encoding::UTF16LE, "\xAC\x20"},
      // The same encoding on both sides takes the bytes as they are.
      {"\xFF\xFE", Encoding::ASCII, Encoding::ASCII, "\xFF\xFE"},
      {"\x01", Encoding::UTF16LE, Encoding::UTF16LE, "\x01"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(rt::convertText(c.bytes, c.from, c.to), c.converted)
        << testing::PrintToString(c.bytes) << " " << static_cast<int>(c.from) << " to "
        << static_cast<int>(c.to);
  }
}

}  // namespace
