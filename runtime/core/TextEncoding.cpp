#include "runtime/core/TextEncoding.h"

#include <QChar>
#include <algorithm>
#include <array>

namespace rt {

namespace {

// Mac OS Roman, bytes 0x80 to 0xFF (0xDB is the euro sign, 0xF0 the private-use logo).
constexpr std::array<char16_t, 128> kMacRomanHigh = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1,  // 80
    0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5, 0x00E7, 0x00E9, 0x00E8,  // 88
    0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3,  // 90
    0x00F2, 0x00F4, 0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC,  // 98
    0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6, 0x00DF,  // A0
    0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8,  // A8
    0x221E, 0x00B1, 0x2264, 0x2265, 0x00A5, 0x00B5, 0x2202, 0x2211,  // B0
    0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8,  // B8
    0x00BF, 0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB,  // C0
    0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5, 0x0152, 0x0153,  // C8
    0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA,  // D0
    0x00FF, 0x0178, 0x2044, 0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02,  // D8
    0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,  // E0
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4,  // E8
    0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9, 0x0131, 0x02C6, 0x02DC,  // F0
    0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7,  // F8
};

// The same table turned round, sorted by character, so that writing a character is a binary
// search rather than a walk through all 128.
struct MacRomanByte {
  char16_t code;
  unsigned char byte;
};
constexpr std::array<MacRomanByte, 128> kMacRomanByCode = [] {
  std::array<MacRomanByte, 128> table{};
  for (std::size_t i = 0; i < table.size(); ++i)
    table[i] = {kMacRomanHigh[i], static_cast<unsigned char>(0x80 + i)};
  std::sort(table.begin(), table.end(),
            [](const MacRomanByte& a, const MacRomanByte& b) { return a.code < b.code; });
  return table;
}();

bool isUtf16(Encoding e) {
  return e == Encoding::UTF16BE || e == Encoding::UTF16LE;
}

bool isSingleByte(Encoding e) {
  return e == Encoding::ASCII || e == Encoding::Latin1 || e == Encoding::MacRoman;
}

bool isSurrogate(char32_t code) {
  return code >= 0xD800 && code <= 0xDFFF;
}

DecodedChar raw(std::string_view bytes, std::size_t pos) {
  return {kRawByte + static_cast<unsigned char>(bytes[pos]), 1};
}

DecodedChar decodeUtf8(std::string_view bytes, std::size_t pos) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[pos + i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return {lead, 1};
  std::size_t length;
  char32_t code;
  char32_t minimum;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, code = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, code = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, code = lead & 0x07, minimum = 0x10000;
  } else {
    return raw(bytes, pos);
  }
  if (pos + length > bytes.size()) return raw(bytes, pos);
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return raw(bytes, pos);
    code = (code << 6) | (byte(i) & 0x3F);
  }
  // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
  if (code < minimum || code > 0x10FFFF || isSurrogate(code)) return raw(bytes, pos);
  return {code, length};
}

DecodedChar decodeUtf16(std::string_view bytes, std::size_t pos, bool bigEndian) {
  const auto unit = [&](std::size_t at) -> char32_t {
    const auto hi = static_cast<unsigned char>(bytes[at + (bigEndian ? 0 : 1)]);
    const auto lo = static_cast<unsigned char>(bytes[at + (bigEndian ? 1 : 0)]);
    return static_cast<char32_t>(hi << 8 | lo);
  };
  if (pos + 2 > bytes.size()) return raw(bytes, pos);
  const char32_t first = unit(pos);
  if (!isSurrogate(first)) return {first, 2};
  if (first <= 0xDBFF && pos + 4 <= bytes.size()) {
    const char32_t second = unit(pos + 2);
    if (second >= 0xDC00 && second <= 0xDFFF)
      return {0x10000 + ((first - 0xD800) << 10) + (second - 0xDC00), 4};
  }
  return {0xFFFD, 2};  // a lone surrogate
}

void appendUtf8(char32_t code, std::string& out) {
  const auto put = [&](unsigned value) { out.push_back(static_cast<char>(value)); };
  if (code < 0x80) {
    put(code);
  } else if (code < 0x800) {
    put(0xC0 | code >> 6), put(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    put(0xE0 | code >> 12), put(0x80 | (code >> 6 & 0x3F)), put(0x80 | (code & 0x3F));
  } else {
    put(0xF0 | code >> 18), put(0x80 | (code >> 12 & 0x3F));
    put(0x80 | (code >> 6 & 0x3F)), put(0x80 | (code & 0x3F));
  }
}

void appendUtf16(char32_t code, bool bigEndian, std::string& out) {
  const auto put = [&](char32_t unit) {
    const auto hi = static_cast<char>(unit >> 8), lo = static_cast<char>(unit & 0xFF);
    out.push_back(bigEndian ? hi : lo);
    out.push_back(bigEndian ? lo : hi);
  };
  if (code < 0x10000) {
    put(code);
  } else {
    put(0xD800 + ((code - 0x10000) >> 10));
    put(0xDC00 + ((code - 0x10000) & 0x3FF));
  }
}

bool appendMacRoman(char32_t code, std::string& out) {
  if (code < 0x80) {
    out.push_back(static_cast<char>(code));
    return true;
  }
  const auto it = std::lower_bound(
      kMacRomanByCode.begin(), kMacRomanByCode.end(), code,
      [](const MacRomanByte& entry, char32_t wanted) { return entry.code < wanted; });
  if (it == kMacRomanByCode.end() || it->code != code) return false;
  out.push_back(static_cast<char>(it->byte));
  return true;
}

}  // namespace

char32_t foldCase(char32_t code) {
  return isRawByte(code) ? code : QChar::toCaseFolded(code);
}

DecodedChar decodeChar(std::string_view bytes, std::size_t pos, Encoding encoding) {
  const auto byte = static_cast<unsigned char>(bytes[pos]);
  switch (encoding) {
    case Encoding::ASCII:
      return byte < 0x80 ? DecodedChar{byte, 1} : raw(bytes, pos);
    case Encoding::Latin1:
      return {byte, 1};
    case Encoding::MacRoman:
      return {byte < 0x80 ? char32_t{byte} : char32_t{kMacRomanHigh[byte - 0x80]}, 1};
    case Encoding::UTF16BE:
      return decodeUtf16(bytes, pos, true);
    case Encoding::UTF16LE:
      return decodeUtf16(bytes, pos, false);
    case Encoding::UTF8:
    case Encoding::Binary:
      break;
  }
  return decodeUtf8(bytes, pos);
}

bool encodeChar(char32_t code, Encoding encoding, std::string& out) {
  if (isRawByte(code)) {
    if (encoding != Encoding::UTF8 && encoding != Encoding::Binary) return false;
    out.push_back(static_cast<char>(code - kRawByte));
    return true;
  }
  if (code > 0x10FFFF || isSurrogate(code)) return false;
  switch (encoding) {
    case Encoding::ASCII:
    case Encoding::Latin1:
      if (code >= (encoding == Encoding::ASCII ? 0x80u : 0x100u)) return false;
      out.push_back(static_cast<char>(code));
      return true;
    case Encoding::MacRoman:
      return appendMacRoman(code, out);
    case Encoding::UTF16BE:
    case Encoding::UTF16LE:
      appendUtf16(code, encoding == Encoding::UTF16BE, out);
      return true;
    case Encoding::UTF8:
    case Encoding::Binary:
      break;
  }
  appendUtf8(code, out);
  return true;
}

std::string convertText(std::string_view bytes, Encoding from, Encoding to) {
  if (from == to) return std::string(bytes);
  const bool unicode = !isSingleByte(to);
  // Invalid bytes of UTF-8 text stay as they are in UTF-8; those of other encodings are lost.
  const bool keepRaw = !isSingleByte(from) && !isUtf16(from);
  std::string out;
  // Room for the longest result, so that the text is never moved while it grows: a byte may
  // become three of UTF-8 (U+0800 and up, or U+FFFD) or two of UTF-16.
  out.reserve(bytes.size() * (unicode ? 3 : 1));
  for (std::size_t pos = 0; pos < bytes.size();) {
    const DecodedChar c = decodeChar(bytes, pos, from);
    if ((isRawByte(c.code) && !keepRaw) || !encodeChar(c.code, to, out))
      encodeChar(unicode ? U'\uFFFD' : U'?', to, out);
    pos += c.length;
  }
  return out;
}

}  // namespace rt
