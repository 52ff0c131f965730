#pragma once

namespace os::cg {

// Core Graphics measures in single-precision numbers.
using CGFloat = float;

struct CGPoint {
  CGFloat x = 0;
  CGFloat y = 0;
};

struct CGSize {
  CGFloat width = 0;
  CGFloat height = 0;
};

struct CGRect {
  CGPoint origin;
  CGSize size;
};

// The matrix [a b 0; c d 0; tx ty 1]: a point (x, y) maps to (a x + c y + tx, b x + d y + ty).
struct CGAffineTransform {
  CGFloat a = 0, b = 0, c = 0, d = 0, tx = 0, ty = 0;
};

static_assert(sizeof(CGPoint) == 8 && sizeof(CGSize) == 8);
static_assert(sizeof(CGRect) == 16 && sizeof(CGAffineTransform) == 24);

// The exported constants: the identity and the null rectangle (infinite origin, no size).
extern const CGAffineTransform CGAffineTransformIdentity;
extern const CGRect CGRectNull;

bool CGRectIsNull(CGRect rect) noexcept;

}  // namespace os::cg
