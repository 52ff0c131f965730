#pragma once

#include "os/coregraphics/CGColorSpace.h"
#include "platform/corefoundation/CFType.h"
#include "runtime/core/String.h"

namespace CoreGraphics {

// A colour space.
class CGColorSpace : public CoreFoundation::CFType {
 public:
  CGColorSpace(CFTypeRef ref, bool owned) : CFType(ref, owned, ClassID()) {}

  static CFTypeID ClassID();
  // Nil when the system knows no space of that name.
  static rt::Ref<CGColorSpace> CreateWithName(const rt::String& name);
  static rt::Ref<CGColorSpace> GenericGray() { return CreateWithName("kCGColorSpaceGenericGray"); }
  static rt::Ref<CGColorSpace> GenericRGB() { return CreateWithName("kCGColorSpaceGenericRGB"); }
  std::int32_t ComponentCount() const;

 protected:
  CFTypeID Event_ClassID() const override { return ClassID(); }
};

}  // namespace CoreGraphics
