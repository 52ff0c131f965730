/*
 * Wraps immutable and mutable Core Foundation data. Construction copies bytes in from a runtime
 * memory block or from another data object. Data copies the whole contents back out into a new
 * block. The mutable subclass edits in place through a cast of the same reference. Every operation
 * on a wrapper holding null returns quietly, except Data, which answers an empty block.
 */
#include "platform/corefoundation/CFData.h"

#include "platform/corefoundation/LateBound.h"

namespace CoreFoundation {
namespace {

CFDataRef create(const rt::Ref<rt::MemoryBlock>& block) {
  // A nil block yields a null reference, giving a wrapper that reads as empty.
  if (!block) return nullptr;
  // A negative size raises before any bytes are copied.
  if (block->Size() < 0) throw rt::TypeMismatchException();
  return BRODELLE_LOOKUP(LateBound, ::CFDataCreate)(nullptr, block->data(),
                                                    static_cast<CFIndex>(block->Size()));
}

CFMutableDataRef createMutableData() {
  // A capacity of 0 means there is no fixed limit on growth.
  return BRODELLE_LOOKUP(LateBound, ::CFDataCreateMutable)(nullptr, 0);
}

CFMutableDataRef copyOrCreate(const rt::Ref<CFData>& data) {
  // A nil source gives an empty mutable data object instead of a copy.
  if (!data) return createMutableData();
  return BRODELLE_LOOKUP(LateBound, ::CFDataCreateMutableCopy)(
      nullptr, 0, static_cast<CFDataRef>(data->Reference()));
}

::CFRange range(std::int32_t start, std::int32_t length) {
  return ::CFRangeMake(start, length);
}

}  // namespace

CFData::CFData(const rt::Ref<rt::MemoryBlock>& block) : CFData(create(block), true) {}

CFTypeID CFData::ClassID() {
  static const CFTypeID id = CFDataGetTypeID();
  return id;
}

CFMutableDataRef CFData::mutableRef() const {
  return const_cast<CFMutableDataRef>(static_cast<CFDataRef>(Reference()));
}

rt::Ref<rt::MemoryBlock> CFData::Data() const {
  if (IsNULL()) return rt::New<rt::MemoryBlock>(0);
  const CFIndex length = BRODELLE_LOOKUP(LateBound, ::CFDataGetLength)(mutableRef());
  auto block = rt::New<rt::MemoryBlock>(length);
  const auto getBytes = BRODELLE_LOOKUP(LateBound, ::CFDataGetBytes);
  // The range covers every byte: a length of 5 copies bytes 0 to 4 into the new block.
  getBytes(mutableRef(), ::CFRangeMake(0, length), block->data());
  return block;
}

CFMutableData::CFMutableData() : CFData(createMutableData(), true) {}

CFMutableData::CFMutableData(const rt::Ref<CFData>& data) : CFData(copyOrCreate(data), true) {}

void CFMutableData::Append(const void* bytes, std::int32_t length) {
  // A null buffer is ignored rather than appended.
  if (IsNULL() || !bytes) return;
  const auto appendBytes = BRODELLE_LOOKUP(LateBound, ::CFDataAppendBytes);
  appendBytes(mutableRef(), static_cast<const std::uint8_t*>(bytes), length);
}

void CFMutableData::Append(const rt::String& text) {
  const std::string& bytes = text.bytes();
  // Appends the string's stored bytes with no terminator, and an empty string appends nothing.
  if (IsNULL() || bytes.empty()) return;
  Append(bytes.data(), static_cast<std::int32_t>(bytes.size()));
}

void CFMutableData::Delete(std::int32_t start, std::int32_t length) {
  if (IsNULL()) return;
  BRODELLE_LOOKUP(LateBound, ::CFDataDeleteBytes)(mutableRef(), range(start, length));
}

void CFMutableData::Replace(std::int32_t start, std::int32_t length, const void* bytes,
                            std::int32_t newLength) {
  if (IsNULL()) return;
  // With no new bytes the range is only deleted: Replace(2, 3, nullptr, n) removes bytes 2 to 4
  // and ignores n.
  if (!bytes) return Delete(start, length);
  const auto replaceBytes = BRODELLE_LOOKUP(LateBound, ::CFDataReplaceBytes);
  replaceBytes(mutableRef(), range(start, length), static_cast<const std::uint8_t*>(bytes),
               newLength);
}

}  // namespace CoreFoundation
