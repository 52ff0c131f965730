/*
 * Gives each colour-space model its component count (grey 1, RGB 3, pattern 0) and creates new
 * colour spaces either from a short table of known names or directly as device RGB or grey.
 */
#include "os/coregraphics/CGColorSpace.h"

#include <array>
#include <utility>

namespace os::cg {

OS_CG_TYPE_ID(CGColorSpace)

std::size_t CGColorSpace::componentCount() const noexcept {
  switch (model_) {
    case CGColorSpaceModel::Monochrome:
      return 1;
    case CGColorSpaceModel::RGB:
      return 3;
    case CGColorSpaceModel::Pattern:
      return 0;
  }
  // Reached only for a model value outside the three enumerators; it answers zero, as Pattern
  // does.
  return 0;
}

CGColorSpaceRef CGColorSpaceCreateWithName(std::string_view name) {
  static constexpr std::array<std::pair<std::string_view, CGColorSpaceModel>, 6> known{{
      {"kCGColorSpaceGenericRGB", CGColorSpaceModel::RGB},
      {"kCGColorSpaceGenericRGBLinear", CGColorSpaceModel::RGB},
      {"kCGColorSpaceSRGB", CGColorSpaceModel::RGB},
      {"kCGColorSpaceGenericGray", CGColorSpaceModel::Monochrome},
      {"kCGColorSpaceGenericGrayGamma2_2", CGColorSpaceModel::Monochrome},
      {"kCGColorSpaceLinearGray", CGColorSpaceModel::Monochrome},
  }};
  // An exact, case-sensitive match over the six entries; the first match wins.
  for (const auto& [known_name, model] : known)
    if (known_name == name) return new CGColorSpace(model);
  return nullptr;
}

CGColorSpaceRef CGColorSpaceCreateDeviceRGB() {
  return new CGColorSpace(CGColorSpaceModel::RGB);
}

CGColorSpaceRef CGColorSpaceCreateDeviceGray() {
  return new CGColorSpace(CGColorSpaceModel::Monochrome);
}

std::size_t CGColorSpaceGetNumberOfComponents(CGColorSpaceRef space) {
  // A null space has zero components.
  return space ? space->componentCount() : 0;
}

}  // namespace os::cg
