#pragma once

#include <cstdint>
#include <vector>

#include "os/corefoundation/CFArray.h"
#include "platform/corefoundation/CFPropertyList.h"
#include "platform/corefoundation/CFType.h"
#include "runtime/core/Array.h"

namespace CoreFoundation {

using CFTypeArray = rt::Array<rt::Ref<CFType>>;

// An array of Core Foundation objects; its value is a runtime array of the elements' values.
class CFArray : public CFType, public CFPropertyList {
 public:
  CFArray(CFTypeRef ref, bool owned) : CFType(ref, owned, ClassID()) {}
  // An immutable array of the wrappers' references; raises NilObjectException for a nil
  // array or element.
  explicit CFArray(const rt::Ref<CFTypeArray>& values);

  CFTypeRef Reference() const override { return CFType::Reference(); }
  rt::Ref<CFArray> Clone() const;
  // The element as stored, not retained; OutOfBoundsException outside 0 to Count - 1.
  CFTypeRef Value(std::int32_t index) const;
  std::int32_t Count() const;

  static CFTypeID ClassID();

 protected:
  CFTypeID Event_ClassID() const override { return ClassID(); }
  rt::Variant Event_VariantValue() const override;

 private:
  static CFArrayRef Create(const rt::Ref<CFTypeArray>& values);
  // The references in pointer-sized slots, in array order, nothing retained.
  static std::vector<const void*> GetValuesAsCArray(const rt::Ref<CFTypeArray>& values);
};

class CFMutableArray : public CFArray {
 public:
  using CFArray::CFArray;
  explicit CFMutableArray(std::int32_t capacity);

  void Append(const rt::Ref<CFType>& value);
  // OutOfBoundsException outside 0 to Count - 1, then NilObjectException for a nil value.
  void Value(std::int32_t index, const rt::Ref<CFType>& value);
  using CFArray::Value;
};

}  // namespace CoreFoundation

namespace CFArrayExtension {

// The element at index, wrapped by the factory.
rt::Ref<CoreFoundation::CFType> CFValue(const rt::Ref<CoreFoundation::CFArray>& array,
                                        std::int32_t index);

}  // namespace CFArrayExtension
