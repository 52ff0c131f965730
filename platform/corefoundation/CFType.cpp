#include "platform/corefoundation/CFType.h"

#include <functional>

#include "platform/corefoundation/LateBound.h"
#include "runtime/core/StringFunctions.h"

namespace CoreFoundation {

CFType::CFType(CFTypeRef ref, bool owned) : CFType(ref, owned, 0) {}

CFType::CFType(CFTypeRef ref, bool owned, CFTypeID expected) {
  VerifyType(ref, expected);
  AdoptNoVerify(ref, owned);
}

CFType::~CFType() {
  try {
    Release(mRef);
  } catch (const rt::FunctionNotFoundException&) {
    // A destructor cannot raise; without CFRelease the count can only be kept.
  }
}

void CFType::AdoptNoVerify(CFTypeRef ref, bool owned) {
  if (!owned && ref) Retain(ref);
  mRef = ref;
}

void CFType::VerifyType(CFTypeRef ref, CFTypeID expected) {
  if (!ref) return;
  const CFTypeID actual = CFGetTypeID(ref);
  if (actual == expected) return;
  throw rt::TypeMismatchException(("CFTypeRef &h" + rt::Hex(reinterpret_cast<std::uintptr_t>(ref)) +
                                   " has CFTypeID " + rt::Str(actual) + "; CFTypeID " +
                                   rt::Str(expected) + " was expected.")
                                      .toStdString());
}

bool CFType::Equals(const CFType* other) const {
  if (IsNil(other)) return mRef == nullptr;
  if (!mRef) return false;  // CFEqual needs two references; nil equals only nil
  return LateBound<Boolean (*)(CFTypeRef, CFTypeRef)>("CFEqual")(mRef, other->Reference()) & 1;
}

std::uint32_t CFType::Hash() const {
  if (!mRef) return 0;
  return static_cast<std::uint32_t>(LateBound<CFHashCode (*)(CFTypeRef)>("CFHash")(mRef));
}

std::int32_t CFType::Operator_Compare(const CFType* other) const {
  const void* mine = Reference();
  if (!other) return mine ? 1 : 0;
  // Whole pointers, never a 32-bit difference: two references 4 GiB apart are not equal.
  const void* theirs = other->Reference();
  if (mine == theirs) return 0;
  return std::less<const void*>()(mine, theirs) ? -1 : 1;
}

void CFType::Show() const {
  if (mRef) LateBound<void (*)(CFTypeRef)>("CFShow")(mRef);
}

std::int32_t CFType::RefCount(CFTypeRef ref) {
  if (!ref) return 0;
  return static_cast<std::int32_t>(LateBound<CFIndex (*)(CFTypeRef)>("CFGetRetainCount")(ref));
}

void CFType::Release(CFTypeRef ref) {
  if (ref) LateBound<void (*)(CFTypeRef)>("CFRelease")(ref);
}

void CFType::Retain(CFTypeRef ref) {
  if (ref) LateBound<CFTypeRef (*)(CFTypeRef)>("CFRetain")(ref);
}

}  // namespace CoreFoundation
