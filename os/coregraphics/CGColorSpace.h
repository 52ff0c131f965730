#pragma once

#include <cstddef>
#include <string_view>

#include "os/coregraphics/CGObject.h"

namespace os::cg {

CFTypeID CGColorSpaceGetTypeID();

enum class CGColorSpaceModel { Monochrome, RGB, Pattern };

// A colour space: grey (one component) or RGB (three), or the space of pattern colours.
class CGColorSpace : public CGObject {
 public:
  explicit CGColorSpace(CGColorSpaceModel model) noexcept
      : CGObject(CGColorSpaceGetTypeID()), model_(model) {}

  CGColorSpaceModel model() const noexcept { return model_; }
  std::size_t componentCount() const noexcept;

 private:
  CGColorSpaceModel model_;
};

using CGColorSpaceRef = CGColorSpace*;

// The space of a name the system knows ("kCGColorSpaceGenericRGB", "kCGColorSpaceGenericGray",
// "kCGColorSpaceSRGB"...), a new object owned by the caller; null for any other name.
CGColorSpaceRef CGColorSpaceCreateWithName(std::string_view name);
CGColorSpaceRef CGColorSpaceCreateDeviceRGB();
CGColorSpaceRef CGColorSpaceCreateDeviceGray();
std::size_t CGColorSpaceGetNumberOfComponents(CGColorSpaceRef space);

}  // namespace os::cg
