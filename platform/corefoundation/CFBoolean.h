/*
 * Declares the wrapper for Core Foundation boolean objects, whose variant value is the truth it
 * reads.
 */
#pragma once

#include "os/corefoundation/CFNumber.h"
#include "platform/corefoundation/CFPropertyList.h"
#include "platform/corefoundation/CFType.h"

namespace CoreFoundation {

// One of the two truth values; the factory answers the two shared objects.
class CFBoolean : public CFType, public CFPropertyList {
 public:
  CFBoolean(CFTypeRef ref, bool owned) : CFType(ref, owned, ClassID()) {}

  CFTypeRef Reference() const override { return CFType::Reference(); }
  operator bool() const;

  static CFTypeID ClassID();
  static rt::Ref<CFBoolean> GetTrue();
  static rt::Ref<CFBoolean> GetFalse();

 protected:
  CFTypeID Event_ClassID() const override { return ClassID(); }
  // Goes through operator bool, so a null reference yields false.
  rt::Variant Event_VariantValue() const override { return static_cast<bool>(*this); }

 private:
  // Private, so that callers use GetTrue and GetFalse and each truth value keeps one cached
  // wrapper.
  static rt::Ref<CFBoolean> Get(bool value);
};

}  // namespace CoreFoundation
