#pragma once

#include <bit>
#include <cstdint>
#include <vector>

#include "runtime/core/Object.h"
#include "runtime/core/String.h"

namespace rt {

// A sized block of bytes with typed reads and writes at byte offsets. A new block, and the
// part a resize adds, are zero-filled. Every access is checked against Size: one that does
// not lie wholly inside the block raises OutOfBoundsException (no message).
//
// Multi-byte numbers are read and written in the order LittleEndian says, host order by
// default; Ptr always uses host order, since a pointer is only meaningful to this process.
class MemoryBlock : public Object {
 public:
  using Offset = std::int64_t;

  explicit MemoryBlock(Offset size = 0) { setSize(size); }

  Offset Size() const noexcept { return static_cast<Offset>(bytes_.size()); }
  // Keeps the bytes below the new size; a negative size raises OutOfBoundsException.
  void setSize(Offset size);

  bool LittleEndian() const noexcept { return littleEndian_; }
  void setLittleEndian(bool little) noexcept { littleEndian_ = little; }

  // The address of the first byte, for handing the block to C interfaces (nil when empty).
  // A resize may move the bytes.
  std::uint8_t* data() noexcept { return bytes_.data(); }
  const std::uint8_t* data() const noexcept { return bytes_.data(); }

  std::uint8_t Byte(Offset at) const;
  void setByte(Offset at, std::uint8_t v);
  std::int16_t Short(Offset at) const;
  void setShort(Offset at, std::int16_t v);
  std::uint16_t UShort(Offset at) const;
  void setUShort(Offset at, std::uint16_t v);
  std::int32_t Long(Offset at) const;
  void setLong(Offset at, std::int32_t v);
  std::uint32_t UInt32Value(Offset at) const;
  void setUInt32Value(Offset at, std::uint32_t v);
  std::int64_t Int64Value(Offset at) const;
  void setInt64Value(Offset at, std::int64_t v);
  float SingleValue(Offset at) const;
  void setSingleValue(Offset at, float v);
  double DoubleValue(Offset at) const;
  void setDoubleValue(Offset at, double v);
  void* Ptr(Offset at) const;
  void setPtr(Offset at, void* p);

  // The length bytes at offset, with no encoding (the caller defines it).
  String StringValue(Offset at, Offset length) const;
  // Writes the string's bytes at offset, without a terminator.
  void setStringValue(Offset at, const String& text);
  // The bytes from offset up to the first zero byte, or to the end of the block when there
  // is none, with no encoding; offset must lie inside the block.
  String CString(Offset at) const;

 private:
  // The index of the first of width bytes at offset, raising when they leave the block.
  std::size_t checked(Offset at, Offset width) const;

  template <class V>
  V read(Offset at) const;
  template <class V>
  void write(Offset at, V v);

  std::vector<std::uint8_t> bytes_;
  bool littleEndian_ = std::endian::native == std::endian::little;
};

}  // namespace rt
