#pragma once

#include <cstddef>
#include <cstdint>

#include "os/coregraphics/CGGeometry.h"
#include "os/coregraphics/CGObject.h"

namespace os::cg {

CFTypeID CGPatternGetTypeID();

class CGContext;

// The caller's routines of a pattern: drawing one tile, and letting go of the info.
struct CGPatternCallbacks {
  std::uint32_t version = 0;
  void (*drawPattern)(void* info, CGContext* context) = nullptr;
  void (*releaseInfo)(void* info) = nullptr;
};

// A tile that the caller's routine draws, repeated every step over what it fills.
class CGPattern : public CGObject {
 public:
  CGPattern(void* info, CGRect bounds, CGAffineTransform matrix, CGFloat xStep, CGFloat yStep,
            bool coloured, const CGPatternCallbacks& callbacks);
  ~CGPattern() override;

  void* info() const noexcept { return info_; }
  CGRect bounds() const noexcept { return bounds_; }
  CGAffineTransform matrix() const noexcept { return matrix_; }
  CGFloat xStep() const noexcept { return xStep_; }
  CGFloat yStep() const noexcept { return yStep_; }
  bool coloured() const noexcept { return coloured_; }
  // How many components a context reads with this pattern: the alpha alone for a coloured one;
  // red, green, blue and alpha for an uncoloured one, which is painted in device RGB.
  std::size_t componentCount() const noexcept { return coloured_ ? 1 : 4; }
  const CGPatternCallbacks& callbacks() const noexcept { return callbacks_; }

 private:
  void* info_;
  CGRect bounds_;
  CGAffineTransform matrix_;
  CGFloat xStep_, yStep_;
  bool coloured_;
  CGPatternCallbacks callbacks_;
};

using CGPatternRef = CGPattern*;

// Null without callbacks or with a step that is not positive.
CGPatternRef CGPatternCreate(void* info, CGRect bounds, CGAffineTransform matrix, CGFloat xStep,
                             CGFloat yStep, std::int32_t tiling, bool coloured,
                             const CGPatternCallbacks* callbacks);

}  // namespace os::cg
