/*
 * Answers the two shared Core Foundation booleans and reads the truth of any wrapped one. Get
 * reads the exported constant through its address and wraps it unowned, while GetTrue and GetFalse
 * each cache one such wrapper.
 */
#include "platform/corefoundation/CFBoolean.h"

#include "platform/corefoundation/Carbon.h"
#include "platform/corefoundation/LateBound.h"

namespace CoreFoundation {

CFBoolean::operator bool() const {
  // A null reference reads as false.
  if (!Reference()) return false;
  return BRODELLE_LOOKUP(LateBound, ::CFBooleanGetValue)(static_cast<CFBooleanRef>(Reference())) &
         1;
}

CFTypeID CFBoolean::ClassID() {
  static const CFTypeID id = CFBooleanGetTypeID();
  return id;
}

rt::Ref<CFBoolean> CFBoolean::Get(bool value) {
  auto* address = static_cast<const CFBooleanRef*>(
      Carbon::Bundle()->DataPointerNotRetained(value ? "kCFBooleanTrue" : "kCFBooleanFalse"));
  // A missing symbol gives a wrapper around null.
  return rt::New<CFBoolean>(address ? *address : nullptr, false);
}

rt::Ref<CFBoolean> CFBoolean::GetTrue() {
  static const rt::Ref<CFBoolean> value = Get(true);
  return value;
}

rt::Ref<CFBoolean> CFBoolean::GetFalse() {
  static const rt::Ref<CFBoolean> value = Get(false);
  return value;
}

}  // namespace CoreFoundation
