/*
 * Keeps one Core Foundation reference and exactly one count on it per wrapper, checking the
 * reference's type before adopting it and giving the count back on destruction. NewObject turns a
 * bare reference into its most specific subclass: it first makes sure it holds a count, then hands
 * that count to the chosen wrapper. Retain and Release add and give back extra counts, tallied in
 * mRetained.
 */
#include "platform/corefoundation/CFType.h"

#include <functional>

#include "platform/corefoundation/CFArray.h"
#include "platform/corefoundation/CFBoolean.h"
#include "platform/corefoundation/CFBundle.h"
#include "platform/corefoundation/CFData.h"
#include "platform/corefoundation/CFDate.h"
#include "platform/corefoundation/CFDictionary.h"
#include "platform/corefoundation/CFNull.h"
#include "platform/corefoundation/CFNumber.h"
#include "platform/corefoundation/CFString.h"
#include "platform/corefoundation/CFURL.h"
#include "platform/corefoundation/LateBound.h"
#include "platform/corefoundation/StringConversion.h"
#include "runtime/core/StringFunctions.h"

namespace CoreFoundation {

// Expected 0 makes VerifyType refuse any reference whose type ID is not 0.
CFType::CFType(CFTypeRef ref, bool owned) : CFType(ref, owned, 0) {}

CFType::CFType(CFTypeRef ref, bool owned, CFTypeID expected) {
  // Verifies before adopting, so a refused reference is never retained or stored.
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
  // An unowned reference is retained, so after adoption the wrapper holds exactly one count either
  // way.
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
  // Uses other's virtual Reference, so a CFNull compares by the system null object rather than
  // whatever it adopted.
  return BRODELLE_LOOKUP(LateBound, ::CFEqual)(mRef, other->Reference()) & 1;
}

std::uint32_t CFType::Hash() const {
  if (!mRef) return 0;
  return static_cast<std::uint32_t>(BRODELLE_LOOKUP(LateBound, ::CFHash)(mRef));
}

std::int32_t CFType::Operator_Compare(const CFType* other) const {
  const void* mine = Reference();
  // IsNULL relies on this: against nil the answer is 0 only when this wrapper holds nil.
  if (!other) return mine ? 1 : 0;
  // Whole pointers, never a 32-bit difference: two references 4 GiB apart are not equal.
  const void* theirs = other->Reference();
  if (mine == theirs) return 0;
  return std::less<const void*>()(mine, theirs) ? -1 : 1;
}

void CFType::Retain() const {
  if (!mRef) return;
  Retain(mRef);
  ++mRetained;
}

void CFType::Release() const {
  if (!mRef) return;
  // Example: after two Retain calls, two Release calls succeed and a third raises, leaving the
  // wrapper's own count for the destructor.
  if (mRetained == 0)
    throw rt::RuntimeException("CFType.Release: no count added by Retain to give back");
  Release(mRef);
  --mRetained;
}

void CFType::Show() const {
  if (mRef) BRODELLE_LOOKUP(LateBound, ::CFShow)(mRef);
}

std::int32_t CFType::RefCount(CFTypeRef ref) {
  if (!ref) return 0;
  return static_cast<std::int32_t>(BRODELLE_LOOKUP(LateBound, ::CFGetRetainCount)(ref));
}

void CFType::Release(CFTypeRef ref) {
  if (ref) BRODELLE_LOOKUP(LateBound, ::CFRelease)(ref);
}

void CFType::Retain(CFTypeRef ref) {
  if (ref) BRODELLE_LOOKUP(LateBound, ::CFRetain)(ref);
}

rt::String CFType::Description() const {
  if (IsNULL()) return rt::String();
  // The copied description is owned, so the temporary CFString releases it when it goes, after
  // converting to text on return.
  CFString description(BRODELLE_LOOKUP(LateBound, ::CFCopyDescription)(mRef), true);
  return description;
}

rt::String CFType::TypeDescription(CFTypeID type) {
  if (type == 0) return rt::String();
  CFStringRef description = CFCopyTypeIDDescription(type);
  rt::String text = StringFromCFString(description);
  CFRelease(description);
  return text;
}

rt::Ref<CFType> CFType::NewObject(CFTypeRef ref, bool owned, std::int32_t mutability) {
  // A nil reference still gives a wrapper, one holding nil, so callers never get nil back.
  if (!ref) return rt::New<CFType>(nullptr, false);
  if (!owned) Retain(ref);
  // From here on the factory holds one count, which the new wrapper takes over.
  const CFTypeID type = CFGetTypeID(ref);
  if (type == CFArray::ClassID())
    return mutability != 0 ? rt::Ref<CFType>(rt::New<CFMutableArray>(ref, true))
                           : rt::New<CFArray>(ref, true);
  if (type == CFBoolean::ClassID()) {
    rt::Ref<CFBoolean> shared =
        ref == CFBoolean::GetTrue()->Reference() ? CFBoolean::GetTrue() : CFBoolean::GetFalse();
    Release(ref);  // the shared object holds its own count
    return shared;
  }
  if (type == CFBundle::ClassID()) return rt::New<CFBundle>(ref, true);
  // Data and strings become mutable only for code 2, while arrays and dictionaries do for any
  // nonzero code.
  if (type == CFData::ClassID())
    return mutability == 2 ? rt::Ref<CFType>(rt::New<CFMutableData>(ref, true))
                           : rt::New<CFData>(ref, true);
  if (type == CFDate::ClassID()) return rt::New<CFDate>(ref, true);
  if (type == CFDictionary::ClassID())
    return mutability != 0 ? rt::Ref<CFType>(rt::New<CFMutableDictionary>(ref, true))
                           : rt::New<CFDictionary>(ref, true);
  if (type == CFNumber::ClassID()) return rt::New<CFNumber>(ref, true);
  if (type == CFString::ClassID())
    return mutability == 2 ? rt::Ref<CFType>(rt::New<CFMutableString>(ref, true))
                           : rt::New<CFString>(ref, true);
  if (type == CFURL::ClassID()) return rt::New<CFURL>(ref, true);
  if (type == CFNull::ClassID()) return rt::New<CFNull>(ref, true);
  // Built by the default constructor and adopted without the check, since the checking constructor
  // would refuse a reference of unknown type.
  rt::Ref<CFType> plain(new CFType());
  plain->AdoptNoVerify(ref, true);
  return plain;
}

}  // namespace CoreFoundation
