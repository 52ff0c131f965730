/*
 * Wraps Core Graphics colour spaces: creating one by name gives an owned reference, and the
 * component count is read back from the system, 0 when the wrapper holds none.
 */
#include "platform/graphics/CGColorSpace.h"

#include "platform/graphics/CoreGraphics.h"

namespace CoreGraphics {

using os::cg::CGColorSpaceRef;

CFTypeID CGColorSpace::ClassID() {
  // Fetched once and cached.
  static const CFTypeID id = os::cg::CGColorSpaceGetTypeID();
  return id;
}

rt::Ref<CGColorSpace> CGColorSpace::CreateWithName(const rt::String& name) {
  auto create = BRODELLE_LOOKUP(Function, os::cg::CGColorSpaceCreateWithName);
  CGColorSpaceRef space = create(name.toStdString());
  if (!space) return nullptr;
  return rt::New<CGColorSpace>(space, true);
}

std::int32_t CGColorSpace::ComponentCount() const {
  if (!holdsReference()) return 0;
  auto count = BRODELLE_LOOKUP(Function, os::cg::CGColorSpaceGetNumberOfComponents);
  return static_cast<std::int32_t>(count(Ref<os::cg::CGColorSpace>(this)));
}

}  // namespace CoreGraphics
