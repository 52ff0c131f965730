#pragma once

#include "os/corefoundation/CFData.h"
#include "platform/corefoundation/CFPropertyList.h"
#include "platform/corefoundation/CFType.h"
#include "runtime/core/Date.h"

namespace CoreFoundation {

// A moment, in seconds from 2001; its value is the runtime Date of that moment.
class CFDate : public CFType, public CFPropertyList {
 public:
  CFDate(CFTypeRef ref, bool owned) : CFType(ref, owned, ClassID()) {}
  // Now.
  CFDate();
  // The date's moment; now for a nil date.
  explicit CFDate(const rt::Ref<rt::Date>& date);
  explicit CFDate(double absoluteTime);

  CFTypeRef Reference() const override { return CFType::Reference(); }
  double AbsoluteTime() const;
  operator rt::Ref<rt::Date>() const;

  static CFTypeID ClassID();
  static double CurrentAbsoluteTime();

 protected:
  CFTypeID Event_ClassID() const override { return ClassID(); }
  rt::Variant Event_VariantValue() const override {
    return rt::Variant(static_cast<rt::Ref<rt::Date>>(*this));
  }

 private:
  // From the runtime's origin (1904) to the system's (2001).
  static double AbsoluteTimeIntervalSince1904();
};

}  // namespace CoreFoundation
