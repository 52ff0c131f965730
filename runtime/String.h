#pragma once

#include <string>
#include <string_view>

namespace rt {

// The text encodings a String can be tagged with. Binary means "bytes, no encoding known".
enum class Encoding { UTF8, ASCII, Latin1, MacRoman, UTF16BE, UTF16LE, Binary };

// A binary-safe byte string tagged with its encoding; UTF-8 by default.
class String {
 public:
  String() = default;
  String(const char* utf8) : bytes_(utf8 ? utf8 : "") {}
  String(std::string bytes, Encoding encoding = Encoding::UTF8)
      : bytes_(std::move(bytes)), encoding_(encoding) {}
  String(std::string_view bytes, Encoding encoding = Encoding::UTF8)
      : bytes_(bytes), encoding_(encoding) {}

  const std::string& bytes() const noexcept { return bytes_; }
  Encoding encoding() const noexcept { return encoding_; }
  bool empty() const noexcept { return bytes_.empty(); }

  // The text as UTF-8 bytes, converted from the string's own encoding.
  std::string toStdString() const;

 private:
  std::string bytes_;
  Encoding encoding_ = Encoding::UTF8;
};

}  // namespace rt
