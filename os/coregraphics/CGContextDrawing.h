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

// How far cairo can reach into a source (an image, a mask, a pattern's tile, a shading): it
// samples one through the matrix from device space to the source's space, which it carries in
// 16.16 fixed point, after moving the pixels it draws by whole pixels near the source. A source
// shrunk or skewed so far that one device pixel spans 2^15 of its units, or whose units where it
// is drawn are that far from its origin, would leave the target surface in an error that no
// restore undoes; the margin keeps clear of rounding.
inline constexpr double kMaxSourceReach = (1 << 15) - 1024;

// Whether cairo can sample a source whose space reaches device space through toDevice, where it
// is drawn about the device point (x, y): the matrix is finite with a determinant that is a
// normal number, and its inverse stays within cairo's reach.
inline bool sampleable(const cairo_matrix_t& toDevice, double x, double y) {
  const cairo_matrix_t& m = toDevice;
  if (!finite({m.xx, m.yx, m.xy, m.yy, m.x0, m.y0})) return false;
  const double det = m.xx * m.yy - m.yx * m.xy;
  if (!std::isnormal(det) || !std::isfinite(1 / det)) return false;
  cairo_matrix_t back = m;
  if (cairo_matrix_invert(&back) != CAIRO_STATUS_SUCCESS) return false;
  if (!finite({back.xx, back.yx, back.xy, back.yy, back.x0, back.y0})) return false;
  for (const double v : {back.xx, back.yx, back.xy, back.yy})
    if (!(std::fabs(v) < kMaxSourceReach)) return false;
  cairo_matrix_transform_point(&back, &x, &y);
  return std::fabs(x) < kMaxSourceReach && std::fabs(y) < kMaxSourceReach;
}

// The centre of the device pixels that a rectangle of user space covers on cr's target; false
// when it covers none of them.
inline bool coveredCentre(cairo_t* cr, CGRect r, double& x, double& y) {
  double xs[4] = {r.origin.x, r.origin.x + r.size.width, r.origin.x, r.origin.x + r.size.width};
  double ys[4] = {r.origin.y, r.origin.y, r.origin.y + r.size.height, r.origin.y + r.size.height};
  for (int i = 0; i < 4; ++i) cairo_user_to_device(cr, &xs[i], &ys[i]);
  cairo_surface_t* target = cairo_get_target(cr);
  const double x0 = std::max(*std::min_element(xs, xs + 4), 0.0);
  const double y0 = std::max(*std::min_element(ys, ys + 4), 0.0);
  const double x1 =
      std::min<double>(*std::max_element(xs, xs + 4), cairo_image_surface_get_width(target));
  const double y1 =
      std::min<double>(*std::max_element(ys, ys + 4), cairo_image_surface_get_height(target));
  if (!finite({x0, y0, x1, y1}) || !(x0 < x1 && y0 < y1)) return false;
  x = (x0 + x1) / 2;
  y = (y0 + y1) / 2;
  return true;
}

// The same for a source placed in the current user space through t (source space to user
// space) under the context's CTM and drawn over the rectangle where of user space; false also
// when the rectangle covers none of the target.
inline bool sampleable(cairo_t* cr, const cairo_matrix_t& t, CGRect where) {
  double x, y;
  if (!acceptable(cr, t) || !coveredCentre(cr, where, x, y)) return false;
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  cairo_matrix_multiply(&m, &t, &m);
  return sampleable(m, x, y);
}

// cairo keeps device coordinates in 24 integer bits: a curve larger than that cannot be drawn,
// and cutting its arc to the flatness would take longer than anyone waits.
inline constexpr double kMaxDeviceExtent = 1 << 23;

// cairo's state saved for a scope and restored when it ends, also when a caller's routine (a
// pattern's tile) throws through it.
class SavedState {
 public:
  explicit SavedState(cairo_t* cr) : cr_(cr) { cairo_save(cr_); }
  ~SavedState() { cairo_restore(cr_); }
  SavedState(const SavedState&) = delete;
  SavedState& operator=(const SavedState&) = delete;

 private:
  cairo_t* cr_;
};

inline CGRect rectOf(double x0, double y0, double x1, double y1) {
  return {{static_cast<CGFloat>(std::min(x0, x1)), static_cast<CGFloat>(std::min(y0, y1))},
          {static_cast<CGFloat>(std::fabs(x1 - x0)), static_cast<CGFloat>(std::fabs(y1 - y0))}};
}

inline cairo_surface_t* a8Like(cairo_surface_t* surface) {
  return cairo_image_surface_create(CAIRO_FORMAT_A8, cairo_image_surface_get_width(surface),
                                    cairo_image_surface_get_height(surface));
}

}  // namespace os::cg::drawing
