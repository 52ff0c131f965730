#pragma once

#include "os/coregraphics/CGShading.h"
#include "platform/corefoundation/CFType.h"
#include "platform/graphics/CoreGraphics.h"

namespace CoreGraphics {

using os::cg::CGFunctionCallbacks;

// A function the system evaluates through the caller's routine, with the caller's info block as
// the routine's info. The block lives as long as this wrapper and as long as the system object,
// whichever is longer: a shading can keep the function after the wrapper has gone.
class CGFunction : public CoreFoundation::CFType {
 public:
  CGFunction(CFTypeRef ref, bool owned) : CFType(ref, owned, ClassID()) {}
  // domain and range hold (low, high) pairs; a nil or empty one raises NilObjectException.
  CGFunction(const rt::Ref<rt::MemoryBlock>& info, const rt::Ref<rt::Array<double>>& domain,
             const rt::Ref<rt::Array<double>>& range, const CGFunctionCallbacks& callbacks);
  static CFTypeID ClassID();

 protected:
  CFTypeID Event_ClassID() const override { return ClassID(); }

 private:
  struct Blocks {
    rt::Ref<rt::MemoryBlock> info, domain, range;
    std::int64_t domainDimension = 0, rangeDimension = 0;
  };
  CGFunction(const Blocks& blocks, const CGFunctionCallbacks& callbacks);
  static CFTypeRef Create(const Blocks& blocks, const CGFunctionCallbacks& callbacks);

  rt::Ref<rt::MemoryBlock> Data, domainArray, rangeArray;
};

}  // namespace CoreGraphics
