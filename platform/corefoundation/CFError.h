#pragma once

#include <cstdint>

#include "os/corefoundation/CFData.h"
#include "platform/corefoundation/CFType.h"

namespace CoreFoundation {

// An error from the system: its code, domain and description.
class CFError : public CFType {
 public:
  CFError(CFTypeRef ref, bool owned) : CFType(ref, owned, ClassID()) {}

  std::int32_t Code() const;
  rt::String Description() const;
  rt::String Domain() const;

  // Asked of the system at every use.
  static CFTypeID ClassID() { return CFErrorGetTypeID(); }

 protected:
  CFTypeID Event_ClassID() const override { return ClassID(); }
};

}  // namespace CoreFoundation
