/*
 * Implements the block's bounds-checked typed access. Each numeric accessor takes its byte index
 * from checked, then read or write copies sizeof(V) bytes through a byte array, reversing it when
 * the block's LittleEndian differs from the host's. Ptr and setPtr copy host-order bytes with no
 * reordering, and the string accessors copy raw bytes tagged Binary.
 */
#include "runtime/core/MemoryBlock.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace rt {

namespace {

constexpr bool kHostLittle = std::endian::native == std::endian::little;

// Reversing the whole array swaps the byte order: a big-endian block on a little-endian host
// stores 01 02 03 04, and the array becomes 04 03 02 01 before the bit_cast.
template <std::size_t N>
void reorder(std::array<std::uint8_t, N>& raw, bool little) {
  if (little != kHostLittle) std::reverse(raw.begin(), raw.end());
}

}  // namespace

void MemoryBlock::setSize(Offset size) {
  if (size < 0) throw OutOfBoundsException();
  // Growing zero-fills only the added bytes, and shrinking drops those past the new size.
  bytes_.resize(static_cast<std::size_t>(size), 0);
}

// With Size 8, offset 4 and width 4 pass and cover bytes 4 to 7, while offset 5 fails because 5 >
// 8 - 4.
std::size_t MemoryBlock::checked(Offset at, Offset width) const {
  // Compared as at > Size - width so that a huge offset cannot overflow the sum.
  if (at < 0 || width < 0 || width > Size() || at > Size() - width) throw OutOfBoundsException();
  return static_cast<std::size_t>(at);
}

template <class V>
V MemoryBlock::read(Offset at) const {
  std::array<std::uint8_t, sizeof(V)> raw;
  // The copy goes through a byte array, so a value at an offset that is not aligned for V is never
  // read in place.
  std::memcpy(raw.data(), bytes_.data() + checked(at, sizeof(V)), sizeof(V));
  reorder(raw, littleEndian_);
  return std::bit_cast<V>(raw);
}

template <class V>
void MemoryBlock::write(Offset at, V v) {
  const std::size_t start = checked(at, sizeof(V));
  auto raw = std::bit_cast<std::array<std::uint8_t, sizeof(V)>>(v);
  reorder(raw, littleEndian_);
  std::memcpy(bytes_.data() + start, raw.data(), sizeof(V));
}

std::uint8_t MemoryBlock::Byte(Offset at) const {
  return read<std::uint8_t>(at);
}
void MemoryBlock::setByte(Offset at, std::uint8_t v) {
  write(at, v);
}
std::int16_t MemoryBlock::Short(Offset at) const {
  return read<std::int16_t>(at);
}
void MemoryBlock::setShort(Offset at, std::int16_t v) {
  write(at, v);
}
std::uint16_t MemoryBlock::UShort(Offset at) const {
  return read<std::uint16_t>(at);
}
void MemoryBlock::setUShort(Offset at, std::uint16_t v) {
  write(at, v);
}
std::int32_t MemoryBlock::Long(Offset at) const {
  return read<std::int32_t>(at);
}
void MemoryBlock::setLong(Offset at, std::int32_t v) {
  write(at, v);
}
std::uint32_t MemoryBlock::UInt32Value(Offset at) const {
  return read<std::uint32_t>(at);
}
void MemoryBlock::setUInt32Value(Offset at, std::uint32_t v) {
  write(at, v);
}
std::int64_t MemoryBlock::Int64Value(Offset at) const {
  return read<std::int64_t>(at);
}
void MemoryBlock::setInt64Value(Offset at, std::int64_t v) {
  write(at, v);
}
float MemoryBlock::SingleValue(Offset at) const {
  return read<float>(at);
}
void MemoryBlock::setSingleValue(Offset at, float v) {
  write(at, v);
}
double MemoryBlock::DoubleValue(Offset at) const {
  return read<double>(at);
}
void MemoryBlock::setDoubleValue(Offset at, double v) {
  write(at, v);
}

void* MemoryBlock::Ptr(Offset at) const {
  void* p = nullptr;
  std::memcpy(&p, bytes_.data() + checked(at, sizeof(p)), sizeof(p));
  return p;
}

void MemoryBlock::setPtr(Offset at, void* p) {
  std::memcpy(bytes_.data() + checked(at, sizeof(p)), &p, sizeof(p));
}

String MemoryBlock::StringValue(Offset at, Offset length) const {
  // A zero length passes at any offset from 0 to Size and gives an empty string.
  const auto* start = reinterpret_cast<const char*>(bytes_.data()) + checked(at, length);
  return String(std::string(start, static_cast<std::size_t>(length)), Encoding::Binary);
}

void MemoryBlock::setStringValue(Offset at, const String& text) {
  const std::string& b = text.bytes();
  const std::size_t start = checked(at, static_cast<Offset>(b.size()));
  std::copy(b.begin(), b.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(start));
}

String MemoryBlock::CString(Offset at) const {
  // Checking for one byte makes an offset equal to Size raise, even though the text there would be
  // empty.
  const auto first = bytes_.begin() + static_cast<std::ptrdiff_t>(checked(at, 1));
  const auto last = std::find(first, bytes_.end(), std::uint8_t{0});
  return String(std::string(first, last), Encoding::Binary);
}

}  // namespace rt
