#pragma once

#include <charconv>
#include <concepts>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "runtime/core/String.h"

// The runtime's string functions. Positions and lengths count characters as the string's
// encoding reads them (an invalid byte counts as one character), from 1. Out-of-range
// arguments never fail: they are clipped to the text, and what lies outside it is empty.
// Searching (InStr, Replace, ReplaceAll, Split) matches as `==` does, ignoring letter case.
// Results keep the encoding of the source text.
namespace rt {

int Len(const String& s);
int LenB(const String& s);

// The first / last count characters; count <= 0 gives "", a count past the end the whole text.
String Left(const String& s, int count);
String Right(const String& s, int count);
// From character start (below 1 counts as 1) to the end, or at most length characters
// (length <= 0 gives ""); a start past the end gives "".
String Mid(const String& s, int start);
String Mid(const String& s, int start, int length);

// The position of the first match at or after start (below 1 counts as 1), 0 when there is none
// or find is empty.
int InStr(const String& source, const String& find);
int InStr(int start, const String& source, const String& find);

// The fields between delimiters; an empty source gives no field, an empty delimiter one field.
std::vector<String> Split(const String& source, const String& delimiter = " ");
String Join(const std::vector<String>& fields, const String& delimiter = " ");

// The first / every match of oldText replaced; an empty oldText changes nothing.
String Replace(const String& source, const String& oldText, const String& newText);
String ReplaceAll(const String& source, const String& oldText, const String& newText);

// White space (Unicode spaces, tabs and line breaks) removed from both ends / the start / the end.
String Trim(const String& s);
String LTrim(const String& s);
String RTrim(const String& s);

String Uppercase(const String& s);
String Lowercase(const String& s);

// A number as the runtime prints it: integers in decimal without grouping and with a leading
// "-" when negative; reals in the shortest form that reads back as the same value, whole
// numbers below 1e15 without a fraction ("3", "2.5", "1e+20", "NaN", "INF", "-INF").
template <std::integral T>
String Str(T value) {
  char text[24];
  return String(std::string(text, std::to_chars(text, text + sizeof text, value).ptr));
}
String Str(double value);

// The number at the start of the text after blanks: a decimal real with optional sign and
// exponent, or "&h" and hexadecimal digits; 0 when there is none. Never depends on the locale.
double Val(const String& s);

// Upper-case hexadecimal digits without leading zeros; negative values as their two's
// complement in the width of their type (Hex(-1) is "FFFFFFFF" for a 32-bit integer).
template <std::integral T>
String Hex(T value) {
  char text[24];
  const auto bits = static_cast<std::make_unsigned_t<T>>(value);
  std::string digits(text, std::to_chars(text, text + sizeof text, bits, 16).ptr);
  for (char& c : digits) c = static_cast<char>(c >= 'a' ? c - 'a' + 'A' : c);
  return String(digits);
}

// The character with a Unicode code, as UTF-8; "" for a code that is no character.
String Chr(std::uint32_t code);
// The Unicode code of the first character (the byte's value for an invalid byte); 0 for "".
std::uint32_t Asc(const String& s);

// mode 0 compares exactly (by character codes), any other mode ignores letter case as `==`
// does. Answers -1, 0 or 1.
int StrComp(const String& a, const String& b, int mode);

// The line ending of the text the program writes line by line: "\n", as everywhere on this
// system.
String EndOfLine();

// The same text in another encoding / the same bytes declared to be in an encoding.
String ConvertEncoding(const String& s, Encoding encoding);
String DefineEncoding(const String& s, Encoding encoding);

}  // namespace rt
