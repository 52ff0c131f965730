#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace rt {

// The text encodings a String can be tagged with. Binary means "bytes, no encoding known":
// such bytes are read as the system's default encoding (UTF-8) wherever text is needed.
enum class Encoding { UTF8, ASCII, Latin1, MacRoman, UTF16BE, UTF16LE, Binary };

namespace Encodings {
inline constexpr Encoding UTF8 = Encoding::UTF8;
inline constexpr Encoding ASCII = Encoding::ASCII;
inline constexpr Encoding ISOLatin1 = Encoding::Latin1;
inline constexpr Encoding MacRoman = Encoding::MacRoman;
inline constexpr Encoding UTF16BE = Encoding::UTF16BE;
inline constexpr Encoding UTF16LE = Encoding::UTF16LE;
// UTF-8 whatever the locale, so that text never depends on the user's settings.
inline constexpr Encoding SystemDefault = Encoding::UTF8;
}  // namespace Encodings

// One character read from encoded bytes. A byte sequence that is not valid in its encoding
// reads as one character per byte, coded kRawByte + the byte, so that nothing is lost and two
// different invalid sequences never compare equal.
struct DecodedChar {
  char32_t code;
  std::size_t length;
};
inline constexpr char32_t kRawByte = 0x110000;

constexpr bool isRawByte(char32_t code) {
  return code >= kRawByte;
}

// Unicode simple case folding (one character to one); raw bytes stay as they are.
char32_t foldCase(char32_t code);

// Reads the character that starts at pos (pos < bytes.size()).
DecodedChar decodeChar(std::string_view bytes, std::size_t pos, Encoding encoding);

// Appends the character in the encoding; false (nothing appended) when it has no form there.
// A raw byte is written back unchanged into UTF-8 and Binary only.
bool encodeChar(char32_t code, Encoding encoding, std::string& out);

// Converts text between encodings. Characters the target cannot hold become "?" in the
// single-byte encodings and U+FFFD in the others; invalid bytes of UTF-8 (or Binary) text pass
// into UTF-8 unchanged.
std::string convertText(std::string_view bytes, Encoding from, Encoding to);

}  // namespace rt
