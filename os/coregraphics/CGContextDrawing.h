#pragma once

// What the context's sources share: the checks that keep cairo drawing, and its limits.

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "os/coregraphics/CGGeometry.h"

namespace os::cg::drawing {

inline bool finite(std::initializer_list<double> values) {
  for (double v : values)
    if (!std::isfinite(v)) return false;
  return true;
}

// A rectangle with an area and finite corners: the only kind that scales something into it.
inline bool drawable(CGRect r) {
  return finite({r.origin.x, r.origin.y, r.size.width, r.size.height}) && r.size.width != 0 &&
         r.size.height != 0;
}

// Whether cairo's CTM may become current * t: finite, with a determinant that is a normal
// number and an inverse that is finite. cairo refuses a singular CTM and stops drawing for good;
// one that is nearly so breaks its later arithmetic alike.
inline bool acceptable(cairo_t* cr, const cairo_matrix_t& t) {
  if (!finite({t.xx, t.yx, t.xy, t.yy, t.x0, t.y0})) return false;
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  cairo_matrix_multiply(&m, &t, &m);
  if (!finite({m.xx, m.yx, m.xy, m.yy, m.x0, m.y0})) return false;
  const double det = m.xx * m.yy - m.yx * m.xy;
  if (!std::isnormal(det) || !std::isfinite(1 / det)) return false;
  if (cairo_matrix_invert(&m) != CAIRO_STATUS_SUCCESS) return false;
  return finite({m.xx, m.yx, m.xy, m.yy, m.x0, m.y0});
}

// cairo keeps device coordinates in 24 integer bits: a curve larger than that cannot be drawn,
// and cutting its arc to the flatness would take longer than anyone waits.
inline constexpr double kMaxDeviceExtent = 1 << 23;

inline CGRect rectOf(double x0, double y0, double x1, double y1) {
  return {{static_cast<CGFloat>(std::min(x0, x1)), static_cast<CGFloat>(std::min(y0, y1))},
          {static_cast<CGFloat>(std::fabs(x1 - x0)), static_cast<CGFloat>(std::fabs(y1 - y0))}};
}

inline cairo_surface_t* a8Like(cairo_surface_t* surface) {
  return cairo_image_surface_create(CAIRO_FORMAT_A8, cairo_image_surface_get_width(surface),
                                    cairo_image_surface_get_height(surface));
}

}  // namespace os::cg::drawing
