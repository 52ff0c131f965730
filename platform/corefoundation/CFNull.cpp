/*
 * Finds the system's single null object once, through the bundle symbol, and keeps the first
 * result, nil included, for every later call.
 */
#include "platform/corefoundation/CFNull.h"

#include "platform/corefoundation/Carbon.h"

namespace CoreFoundation {

CFTypeID CFNull::ClassID() {
  static const CFTypeID id = CFNullGetTypeID();
  return id;
}

::CFNullRef CFNull::CFNullRef() {
  static const ::CFNullRef ref = NewCFNullRef();
  return ref;
}

::CFNullRef CFNull::NewCFNullRef() {
  auto* address =
      static_cast<const ::CFNullRef*>(Carbon::Bundle()->DataPointerNotRetained("kCFNull"));
  return address ? *address : nullptr;
}

}  // namespace CoreFoundation
