#pragma once

#include <compare>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "runtime/core/TextEncoding.h"

namespace rt {

// A binary-safe byte string tagged with its encoding; UTF-8 by default.
//
// Comparison rule: `==` and the ordering compare the texts character by character, whatever
// their encodings, ignoring letter case (Unicode simple case folding, which includes ASCII);
// `compare(other, false)` is the exact, case-sensitive comparison. Bytes that are not valid in
// their encoding compare as themselves. std::hash follows `==`.
class String {
 public:
  String() = default;
  String(const char* bytes, Encoding encoding = Encoding::UTF8)
      : bytes_(bytes ? bytes : ""), encoding_(encoding) {}
  String(std::string bytes, Encoding encoding = Encoding::UTF8)
      : bytes_(std::move(bytes)), encoding_(encoding) {}
  String(std::string_view bytes, Encoding encoding = Encoding::UTF8)
      : bytes_(bytes), encoding_(encoding) {}

  const std::string& bytes() const noexcept { return bytes_; }
  Encoding encoding() const noexcept { return encoding_; }
  bool empty() const noexcept { return bytes_.empty(); }

  // The text as UTF-8 bytes, converted from the string's own encoding (Binary bytes as they are).
  std::string toStdString() const;

  // The same text in another encoding.
  String converted(Encoding encoding) const;

  // -1, 0 or 1 by character codes; with ignoreCase, after case folding.
  int compare(const String& other, bool ignoreCase) const;

  std::size_t hash() const;

  // Strings of one encoding join as they are; otherwise both sides join as UTF-8.
  String& operator+=(const String& other);
  friend String operator+(String left, const String& right) { return left += right; }

  friend bool operator==(const String& a, const String& b) { return a.compare(b, true) == 0; }
  friend std::weak_ordering operator<=>(const String& a, const String& b) {
    return a.compare(b, true) <=> 0;
  }

 private:
  std::string bytes_;
  Encoding encoding_ = Encoding::UTF8;
};

// An outside text (a file or design name) set apart from the message it stands in: between
// FIRST STRONG ISOLATE and POP DIRECTIONAL ISOLATE, so that its direction marks (an override,
// an embedding) act inside it alone and the sentence around it reads as written. The name's own
// isolates are balanced first, so none of its marks closes the isolate early. UTF-8.
String isolated(const String& name);

}  // namespace rt

template <>
struct std::hash<rt::String> {
  std::size_t operator()(const rt::String& s) const { return s.hash(); }
};
