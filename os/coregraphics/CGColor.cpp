/*
 * Implements colour objects: a colour space, a component list whose last entry is alpha, and an
 * optional pattern, with functions to create, copy, read and compare them. Each colour retains its
 * space and pattern in the constructor and releases them in the destructor, and the getters answer
 * 0 or null for a null colour.
 */
#include "os/coregraphics/CGColor.h"

#include <algorithm>

#include "os/coregraphics/CGPattern.h"

namespace os::cg {

OS_CG_TYPE_ID(CGColor)

CGColor::CGColor(CGColorSpaceRef space, std::vector<CGFloat> components, CGPattern* pattern)
    : CGObject(CGColorGetTypeID()),
      space_(space),
      components_(std::move(components)),
      pattern_(pattern) {
  if (space_) space_->retain();
  if (pattern_) pattern_->retain();
}

CGColor::~CGColor() {
  if (space_) space_->release();
  if (pattern_) pattern_->release();
}

void CGColor::rgba(double out[4]) const noexcept {
  // Missing components read as 0, so a short list is never read past its end.
  const auto at = [&](std::size_t i) { return i < components_.size() ? components_[i] : 0.0; };
  // Monochrome spreads the single grey value over red, green and blue.
  if (space_ && space_->model() == CGColorSpaceModel::Monochrome) {
    out[0] = out[1] = out[2] = at(0);
  } else {
    out[0] = at(0), out[1] = at(1), out[2] = at(2);
  }
  out[3] = alpha();
}

CGColorRef CGColorCreate(CGColorSpaceRef space, const CGFloat* components) {
  if (!space || !components || space->model() == CGColorSpaceModel::Pattern) return nullptr;
  // componentCount() values plus one for alpha, so a space of three components copies four values.
  const std::size_t count = space->componentCount() + 1;
  return new CGColor(space, std::vector<CGFloat>(components, components + count));
}

CGColorRef CGColorCreateCopy(CGColorRef color) {
  if (!color) return nullptr;
  return new CGColor(color->space(), color->components(), color->pattern());
}

CGColorRef CGColorCreateCopyWithAlpha(CGColorRef color, CGFloat alpha) {
  if (!color) return nullptr;
  auto components = color->components();
  // The last component is alpha: 1.5 is stored as 1 and -0.2 as 0. An empty list is copied
  // unchanged.
  if (!components.empty()) components.back() = std::clamp<CGFloat>(alpha, 0, 1);
  return new CGColor(color->space(), std::move(components), color->pattern());
}

CGColorSpaceRef CGColorGetColorSpace(CGColorRef color) {
  return color ? color->space() : nullptr;
}

const CGFloat* CGColorGetComponents(CGColorRef color) {
  // An empty list answers null. Otherwise the pointer refers into the colour's own list.
  return color && !color->components().empty() ? color->components().data() : nullptr;
}

std::size_t CGColorGetNumberOfComponents(CGColorRef color) {
  return color ? color->components().size() : 0;
}

CGFloat CGColorGetAlpha(CGColorRef color) {
  return color ? color->alpha() : 0;
}

bool CGColorEqualToColor(CGColorRef a, CGColorRef b) {
  if (a == b) return true;
  if (!a || !b) return false;
  // Spaces are compared by model, not identity. A null space on either side makes two distinct
  // colours unequal.
  const bool sameModel = a->space() && b->space() && a->space()->model() == b->space()->model();
  return sameModel && a->components() == b->components() && a->pattern() == b->pattern();
}

CGPattern* CGColorGetPattern(CGColorRef color) {
  return color ? color->pattern() : nullptr;
}

}  // namespace os::cg
