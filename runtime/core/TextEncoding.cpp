#include "runtime/core/TextEncoding.h"

#include <QChar>
#include <array>
#include <cstdint>
#include <cstring>
#include <type_traits>

// Text sits under every file name the program shows, so conversion is kept tight: one loop per
// pair of encodings, with tables, writing into a stack buffer, and the result allocated once.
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

using Byte = unsigned char;

constexpr bool isUtf16(Encoding e) {
  return e == Encoding::UTF16BE || e == Encoding::UTF16LE;
}

constexpr bool isSingleByte(Encoding e) {
  return e == Encoding::ASCII || e == Encoding::Latin1 || e == Encoding::MacRoman;
}

constexpr bool isSurrogate(char32_t code) {
  return (code & ~char32_t{0x7FF}) == 0xD800;
}

// The character of every byte of a single-byte encoding; ASCII reads bytes from 0x80 as raw.
constexpr std::array<char32_t, 256> singleByteTable(Encoding e) {
  std::array<char32_t, 256> table{};
  for (char32_t b = 0; b < 256; ++b) table[b] = b;
  for (std::size_t i = 0; i < kMacRomanHigh.size(); ++i) {
    table[0x80 + i] = e == Encoding::ASCII    ? kRawByte + 0x80 + static_cast<char32_t>(i)
                      : e == Encoding::Latin1 ? table[0x80 + i]
                                              : char32_t{kMacRomanHigh[i]};
  }
  return table;
}

template <Encoding E>
constexpr std::array<char32_t, 256> kSingleByteChars = singleByteTable(E);

// Writing a character in Mac Roman goes through pages of 256 characters: the table turned
// round, split by the character's high byte, where 0 means "no such byte".
constexpr std::size_t kMacRomanPages = [] {
  std::array<bool, 256> used{};
  std::size_t count = 1;  // page 0 stays empty for every high byte without characters
  for (char16_t code : kMacRomanHigh) {
    if (!used[code >> 8]) used[code >> 8] = true, ++count;
  }
  return count;
}();

struct MacRomanBytes {
  std::array<std::uint8_t, 256> pageOf{};
  std::array<std::array<Byte, 256>, kMacRomanPages> pages{};
};

constexpr MacRomanBytes kMacRomanBytes = [] {
  MacRomanBytes table{};
  std::uint8_t next = 1;
  for (std::size_t i = 0; i < kMacRomanHigh.size(); ++i) {
    std::uint8_t& page = table.pageOf[kMacRomanHigh[i] >> 8];
    if (page == 0) page = next++;
    table.pages[page][kMacRomanHigh[i] & 0xFF] = static_cast<Byte>(0x80 + i);
  }
  return table;
}();

// The well-formed UTF-8 sequences (Unicode's table 3-7) by their first byte: the length, and
// the range of the second byte that keeps out overlong forms, surrogates and values past
// U+10FFFF. A length of 0 marks a byte that starts no sequence.
struct Utf8Lead {
  std::uint8_t length, low, high;
};

constexpr std::array<Utf8Lead, 256> kUtf8Leads = [] {
  std::array<Utf8Lead, 256> table{};
  for (int b = 0xC2; b <= 0xDF; ++b) table[b] = {2, 0x80, 0xBF};
  for (int b = 0xE0; b <= 0xEF; ++b) table[b] = {3, 0x80, 0xBF};
  for (int b = 0xF0; b <= 0xF4; ++b) table[b] = {4, 0x80, 0xBF};
  table[0xE0].low = 0xA0, table[0xED].high = 0x9F;
  table[0xF0].low = 0x90, table[0xF4].high = 0x8F;
  return table;
}();

constexpr std::array<Byte, 5> kUtf8LeadBits = {0, 0, 0x1F, 0x0F, 0x07};

DecodedChar raw(const Byte* at) {
  return {kRawByte + *at, 1};
}

DecodedChar decodeUtf8(const Byte* at, const Byte* end) {
  const Byte lead = *at;
  if (lead < 0x80) return {lead, 1};
  const Utf8Lead form = kUtf8Leads[lead];
  if (form.length == 0 || end - at < form.length) return raw(at);
  if (static_cast<Byte>(at[1] - form.low) > form.high - form.low) return raw(at);
  char32_t code = static_cast<char32_t>(lead & kUtf8LeadBits[form.length]) << 6 | (at[1] & 0x3F);
  for (std::size_t i = 2; i < form.length; ++i) {
    if ((at[i] & 0xC0) != 0x80) return raw(at);
    code = code << 6 | (at[i] & 0x3F);
  }
  return {code, form.length};
}

template <bool BigEndian>
char32_t utf16Unit(const Byte* at) {
  return BigEndian ? char32_t{at[0]} << 8 | at[1] : char32_t{at[1]} << 8 | at[0];
}

template <bool BigEndian>
DecodedChar decodeUtf16(const Byte* at, const Byte* end) {
  if (end - at < 2) return raw(at);
  const char32_t first = utf16Unit<BigEndian>(at);
  if (!isSurrogate(first)) return {first, 2};
  if (first <= 0xDBFF && end - at >= 4) {
    const char32_t second = utf16Unit<BigEndian>(at + 2);
    if ((second & 0xFC00) == 0xDC00)
      return {0x10000 + ((first - 0xD800) << 10) + (second - 0xDC00), 4};
  }
  return {0xFFFD, 2};  // a lone surrogate
}

// Binary is read and written as UTF-8 throughout, so E is never Binary.
template <Encoding E>
DecodedChar decodeAt(const Byte* at, const Byte* end) {
  if constexpr (isSingleByte(E)) {
    return {kSingleByteChars<E>[*at], 1};
  } else if constexpr (isUtf16(E)) {
    return decodeUtf16<E == Encoding::UTF16BE>(at, end);
  } else {
    return decodeUtf8(at, end);
  }
}

// The writers below put one character at out, which has room for it, and return the end of
// what they wrote; a raw byte reaches only the UTF-8 one.
constexpr char* putUtf8(char32_t code, char* out) {
  const auto put = [&](char32_t value) { *out++ = static_cast<char>(value); };
  if (code < 0x80) {
    put(code);
  } else if (code < 0x800) {
    put(0xC0 | code >> 6), put(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    put(0xE0 | code >> 12), put(0x80 | (code >> 6 & 0x3F)), put(0x80 | (code & 0x3F));
  } else if (code < kRawByte) {
    put(0xF0 | code >> 18), put(0x80 | (code >> 12 & 0x3F));
    put(0x80 | (code >> 6 & 0x3F)), put(0x80 | (code & 0x3F));
  } else {
    put(code - kRawByte);
  }
  return out;
}

template <bool BigEndian>
char* putUtf16(char32_t code, char* out) {
  const auto put = [&](char32_t unit) {
    const auto hi = static_cast<char>(unit >> 8), lo = static_cast<char>(unit & 0xFF);
    *out++ = BigEndian ? hi : lo;
    *out++ = BigEndian ? lo : hi;
  };
  if (code < 0x10000) {
    put(code);
  } else {
    put(0xD800 + ((code - 0x10000) >> 10));
    put(0xDC00 + ((code - 0x10000) & 0x3FF));
  }
  return out;
}

// nullptr, with nothing written, when the encoding has no byte for the character.
template <Encoding E>
char* putSingleByte(char32_t code, char* out) {
  if constexpr (E == Encoding::MacRoman) {
    if (code >= 0x80) {
      if (code > 0xFFFF) return nullptr;
      const Byte byte = kMacRomanBytes.pages[kMacRomanBytes.pageOf[code >> 8]][code & 0xFF];
      if (byte == 0) return nullptr;
      code = byte;
    }
  } else if (code >= (E == Encoding::ASCII ? 0x80u : 0x100u)) {
    return nullptr;
  }
  *out = static_cast<char>(code);
  return out + 1;
}

// Writes a character that is no surrogate, no value past U+10FFFF and, except in UTF-8, no
// raw byte; nullptr when the encoding cannot hold it.
template <Encoding E>
char* put(char32_t code, char* out) {
  if constexpr (isSingleByte(E)) {
    return putSingleByte<E>(code, out);
  } else if constexpr (isUtf16(E)) {
    return putUtf16<E == Encoding::UTF16BE>(code, out);
  } else {
    return putUtf8(code, out);
  }
}

// Calls f with the encoding as a compile-time constant, Binary taken as UTF-8.
template <class F>
decltype(auto) withEncoding(Encoding e, F&& f) {
  switch (e) {
    case Encoding::ASCII:
      return f(std::integral_constant<Encoding, Encoding::ASCII>{});
    case Encoding::Latin1:
      return f(std::integral_constant<Encoding, Encoding::Latin1>{});
    case Encoding::MacRoman:
      return f(std::integral_constant<Encoding, Encoding::MacRoman>{});
    case Encoding::UTF16BE:
      return f(std::integral_constant<Encoding, Encoding::UTF16BE>{});
    case Encoding::UTF16LE:
      return f(std::integral_constant<Encoding, Encoding::UTF16LE>{});
    case Encoding::UTF8:
    case Encoding::Binary:
      break;
  }
  return f(std::integral_constant<Encoding, Encoding::UTF8>{});
}

// Each byte of a single-byte encoding as UTF-8, padded to 3 bytes, and the length used.
struct Utf8Form {
  std::array<char, 3> bytes;
  std::uint8_t length;
};

template <Encoding E>
constexpr std::array<Utf8Form, 256> kUtf8Forms = [] {
  std::array<Utf8Form, 256> table{};
  for (std::size_t b = 0; b < table.size(); ++b) {
    const char32_t code = isRawByte(kSingleByteChars<E>[b]) ? U'\uFFFD' : kSingleByteChars<E>[b];
    table[b].length =
        static_cast<std::uint8_t>(putUtf8(code, table[b].bytes.data()) - table[b].bytes.data());
  }
  return table;
}();

// Whether the eight bytes at `at` are all ASCII, which reads the same in UTF-8 and in every
// single-byte encoding.
bool eightAscii(const Byte* at) {
  std::uint64_t word;
  std::memcpy(&word, at, sizeof word);
  return (word & 0x8080808080808080) == 0;
}

template <Encoding To>
char* putEightAscii(const Byte* in, char* out) {
  if constexpr (isUtf16(To)) {
    constexpr bool bigEndian = To == Encoding::UTF16BE;
    for (std::size_t i = 0; i < 8; ++i, out += 2) {
      out[bigEndian ? 0 : 1] = 0;
      out[bigEndian ? 1 : 0] = static_cast<char>(in[i]);
    }
    return out;
  } else {
    std::memcpy(out, in, 8);
    return out + 8;
  }
}

// Converts [in, end) into out, which has room for the longest result.
template <Encoding From, Encoding To>
char* convertInto(const Byte* in, const Byte* end, char* out) {
  if constexpr (isSingleByte(From) && To == Encoding::UTF8) {
    // Every byte has its UTF-8 ready: copy the padded form, keep its length.
    for (; in < end; ++in) {
      const Utf8Form& form = kUtf8Forms<From>[*in];
      out[0] = form.bytes[0], out[1] = form.bytes[1], out[2] = form.bytes[2];
      out += form.length;
    }
    return out;
  }
  // Invalid bytes of UTF-8 text stay as they are in UTF-8; those of other encodings are lost.
  constexpr bool keepRaw = From == Encoding::UTF8 && To == Encoding::UTF8;
  constexpr char32_t replacement = isSingleByte(To) ? U'?' : U'\uFFFD';
  while (in < end) {
    if constexpr (From == Encoding::UTF8) {
      if (end - in >= 8 && eightAscii(in)) {
        out = putEightAscii<To>(in, out);
        in += 8;
        continue;
      }
    }
    const DecodedChar c = decodeAt<From>(in, end);
    in += c.length;
    const char32_t code = !keepRaw && isRawByte(c.code) ? replacement : c.code;
    char* next = put<To>(code, out);
    if constexpr (isSingleByte(To)) next = next ? next : put<To>(replacement, out);
    out = next;
  }
  return out;
}

// The text write() makes in a buffer of the given size: on the stack when it is small, so that
// most conversions allocate only the result.
template <class Write>
std::string written(std::size_t most, Write write) {
  constexpr std::size_t kOnStack = 4096;
  if (most <= kOnStack) {
    char buffer[kOnStack];
    return std::string(buffer, write(buffer));
  }
  std::string out(most, '\0');
  out.resize(static_cast<std::size_t>(write(out.data()) - out.data()));
  return out;
}

const Byte* bytesOf(std::string_view text) {
  return reinterpret_cast<const Byte*>(text.data());
}

}  // namespace

char32_t foldCase(char32_t code) {
  return isRawByte(code) ? code : QChar::toCaseFolded(code);
}

DecodedChar decodeChar(std::string_view bytes, std::size_t pos, Encoding encoding) {
  return withEncoding(encoding, [&](auto e) {
    return decodeAt<decltype(e)::value>(bytesOf(bytes) + pos, bytesOf(bytes) + bytes.size());
  });
}

bool encodeChar(char32_t code, Encoding encoding, std::string& out) {
  if (isRawByte(code)) {
    if (encoding != Encoding::UTF8 && encoding != Encoding::Binary) return false;
    out.push_back(static_cast<char>(code - kRawByte));
    return true;
  }
  if (code > 0x10FFFF || isSurrogate(code)) return false;
  std::array<char, 4> buffer;
  const char* end = withEncoding(encoding, [&](auto e) -> const char* {
    return put<decltype(e)::value>(code, buffer.data());
  });
  if (!end) return false;
  out.append(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
  return true;
}

std::string convertText(std::string_view bytes, Encoding from, Encoding to) {
  if (from == to) return std::string(bytes);
  // A byte may become three of UTF-8 (U+0800 and up, or U+FFFD) or two of UTF-16.
  const std::size_t most = bytes.size() * (isSingleByte(to) ? 1 : 3);
  return withEncoding(from, [&](auto f) {
    return withEncoding(to, [&](auto t) {
      return written(most, [&](char* out) {
        return convertInto<decltype(f)::value, decltype(t)::value>(
            bytesOf(bytes), bytesOf(bytes) + bytes.size(), out);
      });
    });
  });
}

}  // namespace rt
