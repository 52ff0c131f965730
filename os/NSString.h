#pragma once

#include <string>

namespace os {

// A text string of UTF-8 bytes, the form in which paths reach the workspace calls.
class NSString {
 public:
  NSString() = default;
  // The bytes up to the first zero byte; the empty string for null.
  static NSString stringWithUTF8String(const char* bytes) {
    return NSString(bytes ? std::string(bytes) : std::string());
  }

  const std::string& UTF8String() const noexcept { return text_; }

 private:
  explicit NSString(std::string text) : text_(std::move(text)) {}

  std::string text_;
};

}  // namespace os
