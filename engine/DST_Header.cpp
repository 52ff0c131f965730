#include "engine/DST_Header.h"

#include <array>
#include <cstring>
#include <new>

#include "engine/FileStream.h"

namespace {

constexpr size_t kHeaderSize = 512;

// White space of the POSIX locale.
bool isSpace(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

// Text of `width` bytes from `first`, up to its first zero byte, without surrounding white space.
std::string trim(const char* first, size_t width) {
  const char* last = first + strnlen(first, width);
  while (last > first && isSpace(last[-1])) --last;
  while (first < last && isSpace(*first)) ++first;
  return std::string(first, last);
}

// Like "%d" on the field cut to its width: white space, an optional sign, digits. A field
// holding no number reads as 0.
int32_t parseField(const char* field, size_t width) {
  const char* p = field;
  const char* end = field + width;
  while (p < end && isSpace(*p)) ++p;
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  int64_t value = 0;
  for (; p < end && *p >= '0' && *p <= '9'; ++p) value = value * 10 + (*p - '0');
  return static_cast<int32_t>(negative ? -value : value);
}

}  // namespace

DST_Header::DST_Header(const std::string& f) {
  try {
    read(OpenFILEFromFolderItem(f).get());
  } catch (const std::bad_alloc&) {
    Error = 1;
  }
}

DST_Header::DST_Header(const FileStream* stream) {
  read(stream);
}

void DST_Header::read(const FileStream* stream) {
  if (!stream) {
    Error = 2;
    return;
  }
  // A short file leaves the rest of the header as zero bytes; a failed read leaves it all.
  std::array<char, kHeaderSize> header{};
  if (!stream->read(0, reinterpret_cast<uint8_t*>(header.data()), kHeaderSize)) {
    Error = 1;
    return;
  }

  const char* h = header.data();
  Name = trim(h + 3, 16);
  StitchCount = parseField(h + 23, 7);
  ColorCount = parseField(h + 34, 3) + 1;
  const int32_t plusX = parseField(h + 41, 5);
  const int32_t minusX = parseField(h + 50, 5);
  const int32_t plusY = parseField(h + 59, 5);
  const int32_t minusY = parseField(h + 68, 5);
  posX = plusX;
  negX = -minusX;
  posY = plusY;
  negY = -minusY;
  AX = parseField(h + 77, 6);
  AY = parseField(h + 87, 6);
  Height = (minusY + plusY) / 10.0;
  Width = (minusX + plusX) / 10.0;
}
