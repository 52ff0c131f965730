#pragma once

#include "os/corefoundation/CFRuntime.h"

namespace os::cg {

// Every Core Graphics object carries the counted header of the Core Foundation objects: a new
// object holds one count for its creator, and CFRelease of the last count deletes it.
class CGObject : public CFRuntimeBase {
 public:
  using CFRuntimeBase::CFRuntimeBase;

  void retain() const noexcept { CFRetain(this); }
  void release() const noexcept { CFRelease(this); }
};

}  // namespace os::cg

// Answers a Core Graphics type's identifier, registered with the object runtime on first use.
#define OS_CG_TYPE_ID(Name)                                                     \
  CFTypeID Name##GetTypeID() {                                                  \
    static const CFRuntimeClass cls{#Name, nullptr, nullptr, nullptr, nullptr}; \
    static const CFTypeID id = CFRuntimeRegisterClass(&cls);                    \
    return id;                                                                  \
  }
