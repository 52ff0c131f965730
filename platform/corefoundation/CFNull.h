#pragma once

#include "os/corefoundation/CFNumber.h"
#include "platform/corefoundation/CFType.h"

namespace CoreFoundation {

// The null object. Whatever it adopted, it stands for the system's one null object.
class CFNull : public CFType {
 public:
  CFNull(CFTypeRef ref, bool owned) : CFType(ref, owned, ClassID()) {}

  CFTypeRef Reference() const override { return CFNullRef(); }

  static CFTypeID ClassID();

 protected:
  CFTypeID Event_ClassID() const override { return ClassID(); }

 private:
  static ::CFNullRef CFNullRef();
  static ::CFNullRef NewCFNullRef();
};

}  // namespace CoreFoundation
