#pragma once

#include <cstdint>

#include "os/corefoundation/CFArray.h"
#include "platform/corefoundation/CFArray.h"
#include "platform/corefoundation/CFPropertyList.h"
#include "platform/corefoundation/CFType.h"
#include "runtime/core/Dictionary.h"

namespace CoreFoundation {

// A dictionary of Core Foundation objects; its value is a runtime Dictionary of the entries'
// values.
class CFDictionary : public CFType, public CFPropertyList {
 public:
  CFDictionary(CFTypeRef ref, bool owned) : CFType(ref, owned, ClassID()) {}
  // A copy; holds nil for a nil dictionary.
  explicit CFDictionary(const rt::Ref<CFDictionary>& dictionary);
  // Key i paired with value i; NilObjectException for nil arrays or elements,
  // OutOfBoundsException for arrays of different lengths.
  CFDictionary(const rt::Ref<CFTypeArray>& keys, const rt::Ref<CFTypeArray>& values);

  CFTypeRef Reference() const override { return CFType::Reference(); }
  bool HasKey(const rt::Ref<CFType>& key) const;
  bool HasValue(const rt::Ref<CFType>& value) const;
  rt::Ref<CFTypeArray> Keys() const;
  rt::Ref<CFType> Lookup(const rt::Ref<CFType>& key, const rt::Ref<CFType>& defaultValue) const;
  rt::Ref<CFType> Value(const rt::Ref<CFType>& key) const;
  std::int32_t Count() const;

  static CFTypeID ClassID();

 protected:
  CFTypeID Event_ClassID() const override { return ClassID(); }
  rt::Variant Event_VariantValue() const override;
  CFMutableDictionaryRef mutableRef() const;

 private:
  static CFDictionaryRef Create(const rt::Ref<CFTypeArray>& keys,
                                const rt::Ref<CFTypeArray>& values);
};

class CFMutableDictionary : public CFDictionary {
 public:
  using CFDictionary::CFDictionary;
  CFMutableDictionary();
  // A mutable copy; holds nil for a nil dictionary.
  explicit CFMutableDictionary(const rt::Ref<CFDictionary>& dictionary);

  void Clear();
  void Remove(const rt::Ref<CFType>& key);
  // Adds the entry or replaces the value of an equal key; a nil key or value does nothing.
  void Value(const rt::Ref<CFType>& key, const rt::Ref<CFType>& value);
  using CFDictionary::Value;
};

}  // namespace CoreFoundation
