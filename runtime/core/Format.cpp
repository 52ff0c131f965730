#include "runtime/core/Format.h"

#include <charconv>
#include <cmath>
#include <string>

#include "runtime/core/StringFunctions.h"

namespace rt {

namespace {

bool isPlaceholder(char c) {
  return c == '#' || c == '0';
}

struct Pattern {
  std::string prefix, suffix;
  int wholeZeros = 0;  // "0"s of the whole part: its least number of digits
  int fractionMin = 0;
  int fractionMax = 0;
  bool grouping = false;
};

Pattern parsePattern(const std::string& text) {
  Pattern p;
  std::size_t first = text.find_first_of("#0"), last = text.find_last_of("#0");
  if (first > 0 && text[first - 1] == '.') --first;
  p.prefix = text.substr(0, first);
  p.suffix = text.substr(last + 1);
  bool inFraction = false;
  for (std::size_t i = first; i <= last; ++i) {
    const char c = text[i];
    if (c == '.') {
      inFraction = true;
    } else if (c == ',' && !inFraction) {
      p.grouping = true;
    } else if (isPlaceholder(c) && inFraction) {
      ++p.fractionMax;
      if (c == '0') p.fractionMin = p.fractionMax;
    } else if (c == '0') {
      ++p.wholeZeros;
    }
  }
  return p;
}

// The magnitude's shortest decimal form, split at the point.
void decimalDigits(double magnitude, std::string& whole, std::string& fraction) {
  char text[512];  // the longest fixed form of a double has some 330 characters
  const std::string digits(
      text, std::to_chars(text, text + sizeof text, magnitude, std::chars_format::fixed).ptr);
  const std::size_t point = digits.find('.');
  whole = digits.substr(0, point);
  fraction = point == std::string::npos ? "" : digits.substr(point + 1);
}

// Adds one unit in the last place of the digits, carrying leftwards.
void incrementDigits(std::string& digits) {
  for (std::size_t i = digits.size(); i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return;
    }
    digits[i] = '0';
  }
  digits.insert(digits.begin(), '1');
}

// Rounds whole.fraction to `places` fraction digits, halves away from zero.
void roundDigits(std::string& whole, std::string& fraction, int places) {
  if (static_cast<int>(fraction.size()) <= places) return;
  const bool up = fraction[places] >= '5';
  fraction.resize(places);
  if (!up) return;
  std::string all = whole + fraction;
  incrementDigits(all);
  whole = all.substr(0, all.size() - places);
  fraction = all.substr(all.size() - places);
}

std::string groupThousands(const std::string& digits) {
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
    out.push_back(digits[i]);
  }
  return out;
}

// The number part without sign; sets isZero when every digit shown is 0.
std::string formatMagnitude(double magnitude, const Pattern& p, bool& isZero) {
  std::string whole, fraction;
  decimalDigits(magnitude, whole, fraction);
  roundDigits(whole, fraction, p.fractionMax);
  while (static_cast<int>(fraction.size()) < p.fractionMin) fraction.push_back('0');
  while (static_cast<int>(fraction.size()) > p.fractionMin && fraction.back() == '0')
    fraction.pop_back();
  whole.erase(0, whole.find_first_not_of('0'));
  isZero = whole.empty() && fraction.find_first_not_of('0') == std::string::npos;
  if (static_cast<int>(whole.size()) < p.wholeZeros)
    whole.insert(0, p.wholeZeros - whole.size(), '0');
  if (whole.empty() && fraction.empty()) whole.push_back('0');
  if (p.grouping) whole = groupThousands(whole);
  if (!fraction.empty()) whole.append(".").append(fraction);
  return whole;
}

// Puts the sign where the pattern's "-" stands, or at the front; other values drop the "-".
std::string placeSign(std::string prefix, std::string number, std::string suffix, bool negative) {
  for (std::string* part : {&prefix, &suffix}) {
    const std::size_t dash = part->find('-');
    if (dash != std::string::npos) {
      if (!negative) part->erase(dash, 1);
      return prefix + number + suffix;
    }
  }
  return (negative ? "-" : "") + prefix + number + suffix;
}

}  // namespace

String Format(double value, const String& pattern) {
  const std::string text = pattern.toStdString();
  if (!std::isfinite(value) || text.empty()) return Str(value);
  if (text.find_first_of("#0") == std::string::npos) return String(text);
  const Pattern p = parsePattern(text);
  bool isZero = false;
  const std::string number = formatMagnitude(std::fabs(value), p, isZero);
  return String(placeSign(p.prefix, number, p.suffix, value < 0 && !isZero));
}

}  // namespace rt
