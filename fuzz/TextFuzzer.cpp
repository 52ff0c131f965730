// Converts the input between the text encodings and checks the round trips that must be exact.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "runtime/core/TextEncoding.h"

namespace {

using rt::Encoding;

void check(bool holds) {
  if (!holds) std::abort();
}

bool validUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const rt::DecodedChar c = rt::decodeChar(text, i, Encoding::UTF8);
    if (rt::isRawByte(c.code) || c.length == 0) return false;
    i += c.length;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // Every byte of the single-byte encodings has a character, and comes back as it was.
  for (Encoding single : {Encoding::Latin1, Encoding::MacRoman}) {
    const std::string utf8 = rt::convertText(bytes, single, Encoding::UTF8);
    check(validUtf8(utf8));
    check(rt::convertText(utf8, Encoding::UTF8, single) == bytes);
  }
  // Valid UTF-8 survives both UTF-16 forms; invalid bytes pass into UTF-8 unchanged.
  const bool valid = validUtf8(bytes);
  for (Encoding wide : {Encoding::UTF16LE, Encoding::UTF16BE}) {
    const std::string there = rt::convertText(bytes, Encoding::UTF8, wide);
    check(there.size() % 2 == 0);
    if (valid) check(rt::convertText(there, wide, Encoding::UTF8) == bytes);
    check(validUtf8(rt::convertText(bytes, wide, Encoding::UTF8)));
  }
  check(rt::convertText(bytes, Encoding::UTF8, Encoding::UTF8) == bytes);
  return 0;
}
