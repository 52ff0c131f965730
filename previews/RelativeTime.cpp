/*
 * Spells 32-bit integers in English: inEnglish splits the magnitude into base-1000 groups, words
 * each through ThreeDigitGroupToWords over the smalls and tens tables, joins them with bigs' scale
 * words, and last swaps a few exact phrases for their "hundreds" form. The word tables are
 * bar-separated strings split anew on every lookup.
 */
#include "previews/RelativeTime.h"

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/core/Exceptions.h"

namespace Relative_Time {

namespace {

// Keeps empty fields, so "||twenty" gives "", "", "twenty" and a table's index equals the number
// it names.
std::vector<std::string_view> split(std::string_view table) {
  std::vector<std::string_view> words;
  while (true) {
    std::size_t bar = table.find('|');
    words.push_back(table.substr(0, bar));
    if (bar == std::string_view::npos) return words;
    table.remove_prefix(bar + 1);
  }
}

rt::String entry(std::string_view table, std::int32_t n) {
  std::vector<std::string_view> words = split(table);
  // Negative or past-the-end indexes throw; bigs only goes up to 3.
  if (n < 0 || static_cast<std::size_t>(n) >= words.size()) throw rt::OutOfBoundsException();
  return rt::String(words[static_cast<std::size_t>(n)]);
}

// Whole hundreds from 1100 to 1900 are said as "eleven hundred" and so on.
constexpr std::array<std::pair<std::string_view, std::string_view>, 9> kHundreds = {{
    {"one thousand, one hundred", "eleven hundred"},
    {"one thousand, two hundred", "twelve hundred"},
    {"one thousand, three hundred", "thirteen hundred"},
    {"one thousand, four hundred", "fourteen hundred"},
    {"one thousand, five hundred", "fifteen hundred"},
    {"one thousand, six hundred", "sixteen hundred"},
    {"one thousand, seven hundred", "seventeen hundred"},
    {"one thousand, eight hundred", "eighteen hundred"},
    {"one thousand, nine hundred", "nineteen hundred"},
}};

}  // namespace

rt::String smalls(std::int32_t n) {
  return entry(
      "zero|one|two|three|four|five|six|seven|eight|nine|ten|eleven|twelve|thirteen|fourteen|"
      "fifteen|sixteen|seventeen|eighteen|nineteen",
      n);
}

rt::String tens(std::int32_t n) {
  return entry("||twenty|thirty|forty|fifty|sixty|seventy|eighty|ninety", n);
}

rt::String bigs(std::int32_t n) {
  return entry("|thousand|million|billion", n);
}

rt::String ThreeDigitGroupToWords(std::int32_t n) {
  // For 234: hundreds 2, rest 34, giving "two hundred and thirty-four"; for 15 the rest goes whole
  // to smalls, "fifteen"; 0 gives "".
  std::int32_t hundreds = n / 100;
  std::int32_t rest = n % 100;
  rt::String s;
  if (hundreds != 0) {
    s = smalls(hundreds) + " hundred";
    if (rest != 0) s += " and ";
  }
  std::int32_t ten = rest / 10;
  std::int32_t unit = rest % 10;
  // A tens digit of 0 or 1 means the rest is under 20, which smalls covers in one word.
  if (ten >= 2) {
    s += tens(ten);
    if (unit != 0) s += "-" + smalls(unit);
  } else if (rest != 0) {
    s += smalls(rest);
  }
  return s;
}

rt::String inEnglish(std::int32_t n) {
  if (n == 0) return smalls(0);
  // The magnitude in 64 bits, so the smallest 32-bit number has one too.
  std::int64_t m = n < 0 ? -static_cast<std::int64_t>(n) : n;
  std::array<std::int32_t, 4> groups{};
  for (std::int32_t& group : groups) {
    group = static_cast<std::int32_t>(m % 1000);
    m /= 1000;
  }
  rt::String text = ThreeDigitGroupToWords(groups[0]);
  // Only a lowest group of 1 to 99 is joined with " and ": 2005 gives "two thousand and five",
  // 1234 gives "one thousand, two hundred and thirty-four".
  bool joinWithAnd = groups[0] >= 1 && groups[0] <= 99;
  for (std::int32_t i = 1; i < 4; ++i) {
    if (groups[i] == 0) continue;
    rt::String part = ThreeDigitGroupToWords(groups[i]) + " " + bigs(i);
    // Only the first non-zero group above the lowest may use " and "; higher ones use ", ". So
    // 1000005 gives "one million and five".
    if (!text.empty()) part += joinWithAnd ? " and " : ", ";
    text = part + text;
    joinWithAnd = false;
  }
  if (n < 0) text = "negative " + text;
  // Matches the whole text only: 1100 becomes "eleven hundred", but 1150 and -1100 keep the
  // composed form.
  for (const auto& [composed, said] : kHundreds) {
    if (text.bytes() == composed) return rt::String(said);
  }
  return text;
}

}  // namespace Relative_Time
