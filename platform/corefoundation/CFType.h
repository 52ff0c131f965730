#pragma once

#include <cstdint>

#include "os/corefoundation/CFRuntime.h"
#include "runtime/core/Object.h"
#include "runtime/core/String.h"
#include "runtime/core/Variant.h"

namespace CoreFoundation {

// The root of the Core Foundation and Core Graphics wrappers: owns exactly one count on one
// reference (or holds nil), checks the reference's type when it adopts it, and gives the count
// back when it goes.
//
// A subclass answers Event_ClassID with the type identifier it accepts and adopts through the
// protected constructor with that identifier (a virtual call cannot reach a subclass while the
// base is being built). Members that need a reference start with the nil guard: a wrapper
// holding nil compares equal to nil and answers 0, false, "" or nil without calling anything.
class CFType : public rt::Object {
 public:
  // Adopts ref; a plain CFType accepts only nil. Owned: the caller hands over its count.
  CFType(CFTypeRef ref, bool owned);
  CFType(const CFType&) = delete;
  CFType& operator=(const CFType&) = delete;
  ~CFType() override;

  bool Equals(const CFType* other) const;
  std::uint32_t Hash() const;
  bool IsNULL() const { return Operator_Compare(nullptr) == 0; }
  // Orders wrappers by their references; 0 for the same reference, whichever wrappers hold it.
  std::int32_t Operator_Compare(const CFType* other) const;
  operator CFTypeRef() const { return Reference(); }
  std::int32_t RefCount() const { return RefCount(mRef); }
  virtual CFTypeRef Reference() const { return mRef; }
  // Paired by the caller: the wrapper still gives back its own count when it goes, so Release
  // gives back only a count that Retain added and raises RuntimeException for any other.
  void Release() const;
  void Retain() const;
  void Show() const;
  CFTypeID TypeID() const { return CFGetTypeID(mRef); }
  rt::Variant VariantValue() const { return Event_VariantValue(); }
  rt::String Description() const;

  // Wraps any reference in its most specific wrapper class; never nil. The mutability code
  // asks for mutable containers (1) or mutable containers and leaves (2).
  static rt::Ref<CFType> NewObject(CFTypeRef ref, bool owned, std::int32_t mutability);
  static rt::Ref<CFType> FromHandle(CFTypeRef handle) { return NewObject(handle, false, 0); }
  static std::int32_t RefCount(CFTypeRef ref);
  static void Release(CFTypeRef ref);
  static void Retain(CFTypeRef ref);
  static rt::String TypeDescription(CFTypeID type);

 protected:
  CFType() = default;
  CFType(CFTypeRef ref, bool owned, CFTypeID expected);

  virtual CFTypeID Event_ClassID() const { return 0; }
  virtual rt::Variant Event_VariantValue() const { return {}; }
  // The nil guard: true when the wrapper holds a reference.
  bool holdsReference() const { return !IsNULL(); }

 private:
  void AdoptNoVerify(CFTypeRef ref, bool owned);
  static void VerifyType(CFTypeRef ref, CFTypeID expected);

  CFTypeRef mRef = nullptr;
  mutable std::int32_t mRetained = 0;  // the counts Retain added and Release has not given back
};

// True for a nil wrapper object and for one that holds nil.
inline bool IsNil(const CFType* wrapper) {
  return !wrapper || wrapper->IsNULL();
}

}  // namespace CoreFoundation
