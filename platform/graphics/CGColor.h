#pragma once

#include "os/coregraphics/CGColor.h"
#include "platform/corefoundation/CFType.h"
#include "platform/graphics/CGColorSpace.h"
#include "runtime/core/Array.h"

namespace CoreGraphics {

class CGPattern;

// A colour: its space's components and an alpha.
class CGColor : public CoreFoundation::CFType {
 public:
  CGColor(CFTypeRef ref, bool owned) : CFType(ref, owned, ClassID()) {}
  // A copy; holds nil for a nil colour.
  explicit CGColor(const rt::Ref<CGColor>& color);
  CGColor(const rt::Ref<CGColor>& color, double alpha);
  // One value per component of the space, then the alpha.
  CGColor(const rt::Ref<CGColorSpace>& space, const rt::Ref<rt::Array<double>>& components);

  static CFTypeID ClassID();
  rt::Ref<CGColorSpace> ColorSpace() const;
  rt::Ref<rt::Array<double>> Components() const;
  bool Equals(const rt::Ref<CGColor>& other) const;
  double Alpha() const;
  std::int32_t ComponentCount() const;
  // The colour's pattern: always a new wrapper, holding nil for a colour without one.
  rt::Ref<CGPattern> Pattern() const;

 protected:
  CFTypeID Event_ClassID() const override { return ClassID(); }
};

}  // namespace CoreGraphics
