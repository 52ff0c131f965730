#pragma once

#include <cstdint>

#include "os/corefoundation/CFData.h"
#include "platform/corefoundation/CFPropertyList.h"
#include "platform/corefoundation/CFType.h"
#include "runtime/core/MemoryBlock.h"

namespace CoreFoundation {

// Bytes; the value is a MemoryBlock holding a copy of them.
class CFData : public CFType, public CFPropertyList {
 public:
  CFData(CFTypeRef ref, bool owned) : CFType(ref, owned, ClassID()) {}
  // A copy of the block's bytes; holds nil for a nil block.
  explicit CFData(const rt::Ref<rt::MemoryBlock>& block);

  CFTypeRef Reference() const override { return CFType::Reference(); }
  rt::Ref<rt::MemoryBlock> Data() const;

  static CFTypeID ClassID();

 protected:
  CFTypeID Event_ClassID() const override { return ClassID(); }
  rt::Variant Event_VariantValue() const override { return rt::Variant(Data()); }
  CFMutableDataRef mutableRef() const;
};

class CFMutableData : public CFData {
 public:
  using CFData::CFData;
  CFMutableData();
  // A mutable copy; a new empty object for a nil data.
  explicit CFMutableData(const rt::Ref<CFData>& data);

  void Append(const void* bytes, std::int32_t length);
  // The text's bytes in its own encoding.
  void Append(const rt::String& text);
  void Delete(std::int32_t start, std::int32_t length);
  // A null pointer removes the range.
  void Replace(std::int32_t start, std::int32_t length, const void* bytes, std::int32_t newLength);
};

}  // namespace CoreFoundation
