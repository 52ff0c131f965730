/*
 * Implements the runtime's string functions on top of the encoding layer's decodeChar, encodeChar
 * and foldCase. Most functions first build a CharIndex, which holds the decoded codes and their
 * byte offsets, so that character positions become byte ranges and slice can cut bytes without
 * re-encoding them. Searching, splitting and replacing work on case-folded copies of the codes.
 * Folding maps one character to one, so an index in the folded copy is also an index into the
 * original. Numbers are read and printed with from_chars and to_chars, which never consult the
 * locale.
 */
#include "runtime/core/StringFunctions.h"

#include <QChar>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

namespace rt {

namespace {

// A text's characters with their byte offsets; offsets has one more entry, the end.
struct CharIndex {
  // The decoded codes in text order; each invalid byte appears as its own raw-byte code.
  std::vector<char32_t> codes;
  std::vector<std::size_t> offsets;
  int size() const { return static_cast<int>(codes.size()); }
};

CharIndex indexChars(const String& s) {
  CharIndex index;
  const std::string& bytes = s.bytes();
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    const DecodedChar c = decodeChar(bytes, pos, s.encoding());
    index.codes.push_back(c.code);
    index.offsets.push_back(pos);
    pos += c.length;
  }
  // The closing offset lets slice read offsets[end] when end equals the character count: a
  // 3-character text has 4 offsets.
  index.offsets.push_back(pos);
  return index;
}

// The 0-based index of character position (from 1) within the text, without overflow.
int clampedIndex(int position, const CharIndex& index) {
  // Widening to 64 bits keeps position - 1 from overflowing at INT_MIN; position 0 gives 0, and
  // position 10 in a 3-character text gives 3, which slices to empty.
  return static_cast<int>(std::clamp<std::int64_t>(std::int64_t{position} - 1, 0, index.size()));
}

// Characters first to last (0-based, end exclusive), both already within the text.
String slice(const String& s, const CharIndex& index, int first, int end) {
  // An empty slice still carries the source's encoding tag.
  if (first >= end) return String(std::string(), s.encoding());
  const std::size_t from = index.offsets[first], to = index.offsets[end];
  return String(s.bytes().substr(from, to - from), s.encoding());
}

std::vector<char32_t> folded(std::vector<char32_t> codes) {
  for (char32_t& c : codes) c = foldCase(c);
  return codes;
}

// 0-based index of the first match of needle at or after from, or -1.
int findFolded(const std::vector<char32_t>& haystack, const std::vector<char32_t>& needle,
               int from) {
  // An empty needle reports no match, which makes InStr give 0 and Replace change nothing.
  if (needle.empty()) return -1;
  // from is capped at the haystack's length, so a start past the end searches nothing instead of
  // stepping past end().
  const auto it = std::search(haystack.begin() + std::min<std::ptrdiff_t>(from, haystack.size()),
                              haystack.end(), needle.begin(), needle.end());
  return it == haystack.end() ? -1 : static_cast<int>(it - haystack.begin());
}

// The pieces of source between matches of delimiter, at most limit matches taken.
std::vector<String> splitAt(const String& source, const String& delimiter, std::size_t limit) {
  const CharIndex index = indexChars(source);
  const std::vector<char32_t> haystack = folded(index.codes);
  const std::vector<char32_t> needle = folded(indexChars(delimiter).codes);
  std::vector<String> pieces;
  int start = 0;
  // Each pass takes the text before the next match and resumes after it, so matches never overlap;
  // limit caps the matches taken. Splitting "aXbxc" at "x" gives "a", "b", "c", and with limit 1
  // it gives "a", "bxc".
  for (int at; pieces.size() < limit && (at = findFolded(haystack, needle, start)) >= 0;) {
    pieces.push_back(slice(source, index, start, at));
    start = at + static_cast<int>(needle.size());
  }
  // The remainder after the last match is always added, so n matches give n + 1 pieces, some
  // possibly empty.
  pieces.push_back(slice(source, index, start, index.size()));
  return pieces;
}

String replaceMatches(const String& source, const String& oldText, const String& newText,
                      std::size_t limit) {
  const std::vector<String> pieces = splitAt(source, oldText, limit);
  // The replacement is converted into the source's encoding, so its bytes join the source pieces
  // in a single encoding.
  const String replacement = newText.converted(source.encoding());
  String result = pieces.front();
  for (std::size_t i = 1; i < pieces.size(); ++i) result += replacement + pieces[i];
  return result;
}

bool isBlank(char32_t code) {
  // Raw bytes are never blank.
  return !isRawByte(code) && QChar::isSpace(code);
}

String trimmed(const String& s, bool front, bool back) {
  const CharIndex index = indexChars(s);
  // first stops at the first non-blank character, and end never drops below first, so an all-blank
  // text gives an empty slice.
  int first = 0, end = index.size();
  while (front && first < end && isBlank(index.codes[first])) ++first;
  while (back && end > first && isBlank(index.codes[end - 1])) --end;
  return slice(s, index, first, end);
}

template <typename Map>
String mapCase(const String& s, Map map) {
  const CharIndex index = indexChars(s);
  std::string out;
  for (int i = 0; i < index.size(); ++i) {
    const char32_t code = index.codes[i];
    // Raw bytes are copied without mapping.
    const char32_t mapped = isRawByte(code) ? code : map(code);
    // A character whose other case the encoding cannot hold stays as it is.
    if (mapped == code || !encodeChar(mapped, s.encoding(), out))
      out.append(s.bytes(), index.offsets[i], index.offsets[i + 1] - index.offsets[i]);
  }
  return String(std::move(out), s.encoding());
}

bool isDigit(char c, int base) {
  // Only base 16 widens the digit set; any other base accepts just 0 to 9.
  if (base == 16) return std::isxdigit(static_cast<unsigned char>(c)) != 0;
  return c >= '0' && c <= '9';
}

std::size_t skipDigits(const std::string& text, std::size_t pos, int base = 10) {
  while (pos < text.size() && isDigit(text[pos], base)) ++pos;
  return pos;
}

double parseHex(const std::string& text, std::size_t pos) {
  std::uint64_t value = 0;
  const std::size_t end = skipDigits(text, pos, 16);
  // With no digits the parse fails and value stays 0, so "&h" alone reads as 0; a value past 64
  // bits reads as infinity.
  const auto result = std::from_chars(text.data() + pos, text.data() + end, value, 16);
  if (result.ec == std::errc::result_out_of_range) return std::numeric_limits<double>::infinity();
  return static_cast<double>(value);
}

// The decimal number that starts at pos: [digits][.digits][e[sign]digits].
double parseDecimal(const std::string& text, std::size_t pos) {
  // For "12.5e2x" the digits end at '.', the fraction ends at 'e', and the exponent takes "2", so
  // end stops before 'x' and 1250 is parsed.
  std::size_t end = skipDigits(text, pos);
  if (end < text.size() && text[end] == '.') end = skipDigits(text, end + 1);
  const std::size_t mantissaEnd = end;
  if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
    std::size_t exponent = end + 1;
    if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) ++exponent;
    // An 'e' with no digits after it is left out, so "3e" reads as 3.
    if (skipDigits(text, exponent) > exponent) end = skipDigits(text, exponent);
  }
  // Without mantissa digits, as in "", "." or "e5", the result is 0 and from_chars is not called.
  if (mantissaEnd == pos || (mantissaEnd == pos + 1 && text[pos] == '.')) return 0;
  double value = 0;
  const auto result = std::from_chars(text.data() + pos, text.data() + end, value);
  if (result.ec == std::errc::result_out_of_range) {
    // Too large or too small for a double: infinity or zero.
    const bool tiny = text.find('-', mantissaEnd) < end;
    return tiny ? 0.0 : std::numeric_limits<double>::infinity();
  }
  return value;
}

}  // namespace

int Len(const String& s) {
  return indexChars(s).size();
}

int LenB(const String& s) {
  // Counts bytes, not characters: two characters in UTF-16 give 4.
  return static_cast<int>(s.bytes().size());
}

String Left(const String& s, int count) {
  const CharIndex index = indexChars(s);
  // Left("abc", 5) clamps the count to 3 and returns the whole text.
  return slice(s, index, 0, std::clamp(count, 0, index.size()));
}

String Right(const String& s, int count) {
  const CharIndex index = indexChars(s);
  // Right("abcde", 2) starts at 5 - 2 = 3 and gives "de".
  return slice(s, index, index.size() - std::clamp(count, 0, index.size()), index.size());
}

String Mid(const String& s, int start) {
  const CharIndex index = indexChars(s);
  return slice(s, index, clampedIndex(start, index), index.size());
}

String Mid(const String& s, int start, int length) {
  const CharIndex index = indexChars(s);
  const int first = clampedIndex(start, index);
  // The length is capped at what remains after first: Mid("abcde", 2, 10) has first 1 and takes 4
  // characters, "bcde".
  return slice(s, index, first, first + std::clamp(length, 0, index.size() - first));
}

int InStr(const String& source, const String& find) {
  return InStr(1, source, find);
}

int InStr(int start, const String& source, const String& find) {
  const int at = findFolded(folded(indexChars(source).codes), folded(indexChars(find).codes),
                            std::max(start, 1) - 1);
  return at + 1;
}

std::vector<String> Split(const String& source, const String& delimiter) {
  // The source is checked first, so an empty source gives no fields even with an empty delimiter.
  if (source.empty()) return {};
  if (delimiter.empty()) return {source};
  return splitAt(source, delimiter, std::numeric_limits<std::size_t>::max());
}

String Join(const std::vector<String>& fields, const String& delimiter) {
  String result;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    // The delimiter goes only between fields, so a single field comes back unchanged and no fields
    // give an empty String.
    result = i == 0 ? fields[i] : result + delimiter + fields[i];
  }
  return result;
}

String Replace(const String& source, const String& oldText, const String& newText) {
  return replaceMatches(source, oldText, newText, 1);
}

String ReplaceAll(const String& source, const String& oldText, const String& newText) {
  return replaceMatches(source, oldText, newText, std::numeric_limits<std::size_t>::max());
}

String Trim(const String& s) {
  return trimmed(s, true, true);
}
String LTrim(const String& s) {
  return trimmed(s, true, false);
}
String RTrim(const String& s) {
  return trimmed(s, false, true);
}

String Uppercase(const String& s) {
  return mapCase(s, [](char32_t c) { return QChar::toUpper(c); });
}

String Lowercase(const String& s) {
  return mapCase(s, [](char32_t c) { return QChar::toLower(c); });
}

String Str(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  if (value == 0) return "0";  // -0 too
  // Whole values below 1e15 in magnitude fit an int64 exactly and print through the integer Str,
  // so 3.0 gives "3"; 1e20 falls through and gives "1e+20".
  if (value == std::trunc(value) && std::fabs(value) < 1e15)
    return Str(static_cast<std::int64_t>(value));
  char text[32];
  // to_chars without a format writes the shortest text that reads back as the same double.
  return String(std::string(text, std::to_chars(text, text + sizeof text, value).ptr));
}

double Val(const String& s) {
  const std::string text = s.toStdString();
  // Only spaces and tabs are skipped; a text made only of them gives 0.
  std::size_t pos = text.find_first_not_of(" \t");
  if (pos == std::string::npos) return 0;
  // The hex prefix is checked before the sign, so "-&h10" takes the decimal path and reads as
  // zero.
  if (text.compare(pos, 2, "&h") == 0 || text.compare(pos, 2, "&H") == 0)
    return parseHex(text, pos + 2);
  const bool negative = text[pos] == '-';
  if (negative || text[pos] == '+') ++pos;
  const double value = parseDecimal(text, pos);
  return negative ? -value : value;
}

String Chr(std::uint32_t code) {
  std::string out;
  // Codes in the raw-byte range give an empty String, and so do surrogates, since encodeChar
  // appends nothing for them.
  if (isRawByte(code)) return String();
  encodeChar(code, Encoding::UTF8, out);
  return String(std::move(out));
}

std::uint32_t Asc(const String& s) {
  if (s.empty()) return 0;
  const char32_t code = decodeChar(s.bytes(), 0, s.encoding()).code;
  // For a raw byte, removing kRawByte gives the byte's own value.
  return isRawByte(code) ? code - kRawByte : code;
}

int StrComp(const String& a, const String& b, int mode) {
  // Any nonzero mode is passed as true.
  return a.compare(b, mode != 0);
}

String EndOfLine() {
  return "\n";
}

String ConvertEncoding(const String& s, Encoding encoding) {
  return s.converted(encoding);
}

String DefineEncoding(const String& s, Encoding encoding) {
  // Only the encoding tag changes and the bytes stay as they are, unlike ConvertEncoding, which
  // re-encodes them.
  return String(s.bytes(), encoding);
}

}  // namespace rt
