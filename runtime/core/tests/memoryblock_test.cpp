/*
 * Tests rt::MemoryBlock, a resizable, zero-filled byte buffer with typed reads and writes at byte
 * offsets. Each access checks that its full width fits inside the block and throws
 * OutOfBoundsException otherwise. That covers negative offsets and offsets so large that adding
 * the width overflows. Multi-byte values use the host's byte order until setLittleEndian picks
 * one, and string reads hand back raw bytes.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>

#include "runtime/core/MemoryBlock.h"

namespace {

using Offset = rt::MemoryBlock::Offset;

TEST(MemoryBlock, NewBlockIsZeroFilled) {
  rt::MemoryBlock b(16);
  EXPECT_EQ(b.Size(), 16);
  for (Offset i = 0; i < 16; ++i) EXPECT_EQ(b.Byte(i), 0) << i;
  // Sizes are signed, and a negative one raises the same exception as a bad offset.
  EXPECT_THROW(rt::MemoryBlock(-1), rt::OutOfBoundsException);
}

// Each typed access at its last fitting offset, one byte past it, and at offsets whose
// sum with the width overflows.
TEST(MemoryBlock, TypedAccessBoundsAtTheEdges) {
  rt::MemoryBlock b(12);
  struct Case {
    const char* name;
    Offset width;
    std::function<void(Offset)> access;
  };
  // Each lambda writes and then reads at one offset, so a single call checks both directions
  // against the same width.
  const Case cases[] = {
      {"Byte", 1,
       [&](Offset at) {
         b.setByte(at, 1);
         (void)b.Byte(at);
       }},
      {"Short", 2,
       [&](Offset at) {
         b.setShort(at, -2);
         (void)b.UShort(at);
       }},
      {"Long", 4,
       [&](Offset at) {
         b.setLong(at, -3);
         (void)b.UInt32Value(at);
       }},
      {"Int64", 8,
       [&](Offset at) {
         b.setInt64Value(at, -4);
         (void)b.Int64Value(at);
       }},
      {"Single", 4,
       [&](Offset at) {
         b.setSingleValue(at, 1.5f);
         (void)b.SingleValue(at);
       }},
      {"Double", 8,
       [&](Offset at) {
         b.setDoubleValue(at, 2.5);
         (void)b.DoubleValue(at);
       }},
      {"Ptr", sizeof(void*),
       [&](Offset at) {
         b.setPtr(at, &b);
         (void)b.Ptr(at);
       }},
      {"StringValue", 3,
       [&](Offset at) {
         b.setStringValue(at, "abc");
         (void)b.StringValue(at, 3);
       }},
  };
  const Offset huge = std::numeric_limits<Offset>::max();
  for (const Case& c : cases) {
    EXPECT_NO_THROW(c.access(0)) << c.name;
    // For the 12-byte block and Int64 the last fitting offset is 12 - 8 = 4; the next line's 5
    // must throw.
    EXPECT_NO_THROW(c.access(b.Size() - c.width)) << c.name;
    EXPECT_THROW(c.access(b.Size() - c.width + 1), rt::OutOfBoundsException) << c.name;
    EXPECT_THROW(c.access(-1), rt::OutOfBoundsException) << c.name;
    EXPECT_THROW(c.access(huge), rt::OutOfBoundsException) << c.name;
    // huge - width/2 sits just below the maximum, so adding the width overflows: for Int64 that is
    // max - 4 plus 8, which must be rejected rather than wrap.
    EXPECT_THROW(c.access(huge - c.width / 2), rt::OutOfBoundsException) << c.name;
  }
  // A negative length, or one whose end overflows, is out of bounds even though the start offset
  // fits.
  EXPECT_THROW(b.StringValue(0, -1), rt::OutOfBoundsException);
  EXPECT_THROW(b.StringValue(1, huge), rt::OutOfBoundsException);
}

TEST(MemoryBlock, OutOfBoundsCarriesNoMessage) {
  rt::MemoryBlock b(4);
  try {
    (void)b.Long(1);
    FAIL();
  } catch (const rt::OutOfBoundsException& e) {
    EXPECT_TRUE(e.Message().empty());
  }
}

TEST(MemoryBlock, ByteOrderFollowsLittleEndian) {
  rt::MemoryBlock b(8);
  b.setLittleEndian(true);
  b.setUInt32Value(0, 0x11223344);
  EXPECT_EQ(b.Byte(0), 0x44);
  EXPECT_EQ(b.Byte(3), 0x11);
  b.setLittleEndian(false);
  // setLittleEndian changes only how later accesses read the bytes, not the bytes themselves, so a
  // big-endian read reverses them to 0x44332211.
  EXPECT_EQ(b.UInt32Value(0), 0x44332211u);
  b.setShort(4, -2);
  // -2 as 16 bits is 0xFFFE, and big-endian order puts the high byte 0xFF first.
  EXPECT_EQ(b.Byte(4), 0xFF);
  EXPECT_EQ(b.Byte(5), 0xFE);
  EXPECT_EQ(b.Short(4), -2);

  b.setLittleEndian(true);
  b.setDoubleValue(0, -0.1);
  // -0.1 round-trips exactly through an 8-byte little-endian write and read.
  EXPECT_EQ(b.DoubleValue(0), -0.1);
}

TEST(MemoryBlock, DefaultsToHostOrder) {
  rt::MemoryBlock b(4);
  b.setUInt32Value(0, 0x01020304);
  std::uint32_t native;
  // A fresh block writes in host order, so copying the four bytes out with memcpy gives the same
  // number back.
  std::memcpy(&native, b.data(), 4);
  EXPECT_EQ(native, 0x01020304u);
}

TEST(MemoryBlock, CStringStopsAtZeroOrBlockEnd) {
  rt::MemoryBlock b(8);
  b.setStringValue(0, "ab");
  b.setStringValue(3, "xyz");
  EXPECT_EQ(b.CString(0).bytes(), "ab");
  // Byte 2 is zero, so the string starting there is empty.
  EXPECT_EQ(b.CString(2).bytes(), "");
  EXPECT_EQ(b.CString(3).bytes(), "xyz");

  b.setStringValue(5, "pqr");  // no terminator before the end of the block
  EXPECT_EQ(b.CString(5).bytes(), "pqr");
  // A read cut off by the block end has no terminator and comes back with Binary encoding.
  EXPECT_EQ(b.CString(5).encoding(), rt::Encoding::Binary);
  // Offset 8 equals the size, so there is no byte to start from; the same holds for any offset in
  // an empty block.
  EXPECT_THROW(b.CString(8), rt::OutOfBoundsException);
  EXPECT_THROW(rt::MemoryBlock(0).CString(0), rt::OutOfBoundsException);
}

TEST(MemoryBlock, StringValueIsBinarySafe) {
  rt::MemoryBlock b(4);
  b.setByte(2, 0x80);
  const rt::String s = b.StringValue(0, 4);
  EXPECT_EQ(s.bytes(), std::string("\0\0\x80\0", 4));
  // A zero-length read at the end offset is allowed and yields empty text.
  EXPECT_EQ(b.StringValue(4, 0).bytes(), "");
}

TEST(MemoryBlock, ResizeKeepsContentAndZeroFillsGrowth) {
  rt::MemoryBlock b(2);
  b.setUShort(0, 0xFFFF);
  b.setSize(1);
  // Shrinking to 1 dropped the second 0xFF, so growing back zero-fills bytes 1 to 3 instead of
  // restoring it.
  b.setSize(4);
  EXPECT_EQ(b.Byte(0), 0xFF);
  EXPECT_EQ(b.Byte(1), 0);
  EXPECT_EQ(b.UShort(2), 0);
  EXPECT_THROW(b.setSize(-1), rt::OutOfBoundsException);
  // The refused resize left the size as it was.
  EXPECT_EQ(b.Size(), 4);
}

}  // namespace
