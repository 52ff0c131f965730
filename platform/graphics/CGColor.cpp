/*
 * Wraps Core Graphics colours. The constructors copy a colour, copy it with a new alpha, or build
 * one from a colour space and component values, each passing an owned reference to the base. The
 * accessors read the space, components, alpha and pattern back through system functions obtained
 * with BRODELLE_LOOKUP.
 */
#include "platform/graphics/CGColor.h"

#include <vector>

#include "platform/graphics/CGPattern.h"
#include "platform/graphics/CoreGraphics.h"

namespace CoreGraphics {

using os::cg::CGColorRef;
using os::cg::CGColorSpaceRef;
using os::cg::CGFloat;

namespace {

CFTypeRef copyOf(const rt::Ref<CGColor>& color) {
  if (CoreFoundation::IsNil(color.get())) return nullptr;
  return BRODELLE_LOOKUP(Function, os::cg::CGColorCreateCopy)(Ref<os::cg::CGColor>(color.get()));
}

CFTypeRef copyWithAlpha(const rt::Ref<CGColor>& color, double alpha) {
  if (CoreFoundation::IsNil(color.get())) return nullptr;
  auto copy = BRODELLE_LOOKUP(Function, os::cg::CGColorCreateCopyWithAlpha);
  return copy(Ref<os::cg::CGColor>(color.get()), static_cast<CGFloat>(alpha));
}

CFTypeRef created(const rt::Ref<CGColorSpace>& space,
                  const rt::Ref<rt::Array<double>>& components) {
  if (!space || !components) throw rt::NilObjectException();
  // The system reads one value per component of the space and the alpha: the block is never
  // shorter than that, missing values reading as 0.
  const CGColorSpaceRef s = Ref<os::cg::CGColorSpace>(space.get());
  // Example: an RGB space has 3 components, so 4 values are needed, and the array {0.2, 0.4} is
  // padded to {0.2, 0.4, 0, 0}; a longer array keeps all its values. Without a space reference,
  // only the given values are passed.
  const std::size_t needed = s ? s->componentCount() + 1 : 0;
  std::vector<CGFloat> values(std::max<std::size_t>(needed, components->Ubound() + 1), 0);
  for (std::int64_t i = 0; i <= components->Ubound(); ++i)
    values[i] = static_cast<CGFloat>((*components)[i]);
  return BRODELLE_LOOKUP(Function, os::cg::CGColorCreate)(s, values.data());
}

}  // namespace

CGColor::CGColor(const rt::Ref<CGColor>& color) : CFType(copyOf(color), true, ClassID()) {}

CGColor::CGColor(const rt::Ref<CGColor>& color, double alpha)
    : CFType(copyWithAlpha(color, alpha), true, ClassID()) {}

CGColor::CGColor(const rt::Ref<CGColorSpace>& space, const rt::Ref<rt::Array<double>>& components)
    : CFType(created(space, components), true, ClassID()) {}

CFTypeID CGColor::ClassID() {
  // The type ID is fetched once, on the first call, and cached.
  static const CFTypeID id = os::cg::CGColorGetTypeID();
  return id;
}

rt::Ref<CGColorSpace> CGColor::ColorSpace() const {
  if (!holdsReference()) return nullptr;
  auto get = BRODELLE_LOOKUP(Function, os::cg::CGColorGetColorSpace);
  // Owned false: the space belongs to the colour.
  return rt::New<CGColorSpace>(get(Ref<os::cg::CGColor>(this)), false);
}

rt::Ref<rt::Array<double>> CGColor::Components() const {
  auto get = BRODELLE_LOOKUP(Function, os::cg::CGColorGetComponents);
  const CGFloat* values = get(Ref<os::cg::CGColor>(this));
  auto result = rt::New<rt::Array<double>>();
  // A null component pointer gives an empty array, not nil.
  if (!values) return result;
  // Exactly ComponentCount values are read from the system's buffer.
  const std::int32_t n = ComponentCount();
  for (std::int32_t i = 0; i < n; ++i) result->Append(values[i]);
  return result;
}

bool CGColor::Equals(const rt::Ref<CGColor>& other) const {
  // A nil other is never equal; otherwise the comparison is the system's.
  if (!other) return false;
  auto equal = BRODELLE_LOOKUP(Function, os::cg::CGColorEqualToColor);
  return equal(Ref<os::cg::CGColor>(this), Ref<os::cg::CGColor>(other.get()));
}

double CGColor::Alpha() const {
  // Without a reference the alpha reads 0.
  if (!holdsReference()) return 0;
  return BRODELLE_LOOKUP(Function, os::cg::CGColorGetAlpha)(Ref<os::cg::CGColor>(this));
}

std::int32_t CGColor::ComponentCount() const {
  if (!holdsReference()) return 0;
  auto count = BRODELLE_LOOKUP(Function, os::cg::CGColorGetNumberOfComponents);
  return static_cast<std::int32_t>(count(Ref<os::cg::CGColor>(this)));
}

rt::Ref<CGPattern> CGColor::Pattern() const {
  auto get = BRODELLE_LOOKUP(Function, os::cg::CGColorGetPattern);
  return rt::New<CGPattern>(get(Ref<os::cg::CGColor>(this)), false);
}

}  // namespace CoreGraphics
