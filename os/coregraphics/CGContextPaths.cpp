// Paths: building them, filling and stroking them, clipping to them.

#include "os/coregraphics/CGContext.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <QList>
#include <QPainterPath>
#include <QPainterPathStroker>

#include "os/coregraphics/CGContextDrawing.h"

namespace os::cg {

using namespace drawing;

namespace {

// Runs inside a paint routine: the rule and the fill source are set on cairo just before filling,
// and preserve keeps the path for a stroke that follows.
void fillNow(CGContextRef c, cairo_fill_rule_t rule, bool preserve) {
  cairo_t* cr = c->cairo();
  cairo_set_fill_rule(cr, rule);
  c->useSource(c->state().fill);
  preserve ? cairo_fill_preserve(cr) : cairo_fill(cr);
}

void strokeNow(CGContextRef c) {
  c->useSource(c->state().stroke);
  cairo_stroke(c->cairo());
}

// What filling the current path may cover: the bounds of its points.
CGContext::Cover fillCover(cairo_t* cr) {
  // Taken in user space while the path is still whole; cairo reports all zeros for an empty path.
  CGContext::Cover k{};
  cairo_path_extents(cr, &k.x0, &k.y0, &k.x1, &k.y1);
  return k;
}

// What stroking it may cover, with the line's width, joins and caps.
CGContext::Cover strokeCover(cairo_t* cr) {
  CGContext::Cover k{};
  cairo_stroke_extents(cr, &k.x0, &k.y0, &k.x1, &k.y1);
  return k;
}

void fill(CGContextRef c, cairo_fill_rule_t rule) {
  // The cover is read before paint runs the routine, since the fill inside it consumes the path.
  const CGContext::Cover cover = fillCover(c->cairo());
  c->paint([&] { fillNow(c, rule, false); }, &cover);
}

void stroke(CGContextRef c) {
  const CGContext::Cover cover = strokeCover(c->cairo());
  c->paint([&] { strokeNow(c); }, &cover);
}

void fillAndStroke(CGContextRef c, cairo_fill_rule_t rule) {
  const CGContext::Cover f = fillCover(c->cairo()), s = strokeCover(c->cairo());
  // The union of the two boxes: a fill over (0, 0)-(10, 10) stroked 2 wide covers (-1, -1)-(11,
  // 11).
  const CGContext::Cover cover{std::min(f.x0, s.x0), std::min(f.y0, s.y0), std::max(f.x1, s.x1),
                               std::max(f.y1, s.y1)};
  c->paint(
      [&] {
        fillNow(c, rule, true);
        strokeNow(c);
      },
      &cover);
}

// An ellipse without an area, or too large for cairo's coordinates, adds nothing.
void ellipse(cairo_t* cr, CGRect r) {
  if (!drawable(r)) return;
  // The rectangle's sides as device distances, so a scaled or skewed CTM is measured: a width of
  // 10 under a scale of 2 is 20 device units long.
  double ax = r.size.width, ay = 0, bx = 0, by = r.size.height;
  cairo_user_to_device_distance(cr, &ax, &ay);
  cairo_user_to_device_distance(cr, &bx, &by);
  if (!(std::hypot(ax, ay) < kMaxDeviceExtent) || !(std::hypot(bx, by) < kMaxDeviceExtent)) return;
  // Maps the unit circle onto the ellipse: the rectangle (0, 0, 10, 4) gives half-axes 5 and 2
  // about the centre (5, 2).
  const cairo_matrix_t unitCircle{r.size.width / 2,
                                  0,
                                  0,
                                  r.size.height / 2,
                                  r.origin.x + r.size.width / 2,
                                  r.origin.y + r.size.height / 2};
  // A matrix that would make the CTM unusable adds nothing, rather than putting cairo in an error.
  if (!acceptable(cr, unitCircle)) return;
  // cairo keeps the path in device space, so the arc keeps the temporary matrix's shape after the
  // restore puts the CTM back.
  cairo_save(cr);
  cairo_transform(cr, &unitCircle);
  // A new sub-path, so no line joins the ellipse to the current point.
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_close_path(cr);
  cairo_restore(cr);
}

// Whether a circle is one cairo can hold: its centre and radius finite, and both within its
// device coordinates.
bool arcFits(cairo_t* cr, double x, double y, double radius) {
  if (!finite({x, y, radius})) return false;
  // The radius is taken along both user axes, since a skewed or unevenly scaled CTM stretches them
  // differently.
  double ax = radius, ay = 0, bx = 0, by = radius;
  cairo_user_to_device_distance(cr, &ax, &ay);
  cairo_user_to_device_distance(cr, &bx, &by);
  cairo_user_to_device(cr, &x, &y);
  return std::hypot(ax, ay) < kMaxDeviceExtent && std::hypot(bx, by) < kMaxDeviceExtent &&
         std::fabs(x) < kMaxDeviceExtent && std::fabs(y) < kMaxDeviceExtent;
}

// An arc cairo draws in bounded time: one it cannot hold adds nothing, and a sweep of more
// than two turns in the drawing direction is one turn and the rest, which ends where it would
// (cairo would trace every turn).
void arc(cairo_t* cr, double x, double y, double radius, double start, double end, bool clockwise) {
  constexpr double kTurn = 2 * M_PI;
  if (!finite({start, end}) || !arcFits(cr, x, y, radius)) return;
  // A difference of huge opposite angles can overflow; it then counts as one whole turn towards
  // the end angle.
  double sweep = end - start;
  if (!std::isfinite(sweep)) sweep = end > start ? kTurn : -kTurn;
  // Forwards means the sweep's sign agrees with the drawing direction: not negative for cairo_arc,
  // not positive for cairo_arc_negative.
  const bool forwards = clockwise ? sweep <= 0 : sweep >= 0;
  // A forward sweep over two turns keeps one turn plus its remainder: 5.5 turns (about 34.56)
  // becomes 1.5 turns (about 9.42), ending at the same angle.
  if (!forwards)
    sweep = std::fmod(sweep, kTurn);  // cairo goes the other way round by less than a turn
  else if (std::fabs(sweep) > 2 * kTurn)
    sweep = std::copysign(kTurn + std::fmod(std::fabs(sweep), kTurn), sweep);
  // The start, brought into [-pi, pi] by whole turns, names the same point and keeps from + sweep
  // precise for very large angles.
  const double from = std::remainder(start, kTurn);
  (clockwise ? cairo_arc_negative : cairo_arc)(cr, x, y, radius, from, from + sweep);
}

}  // namespace

// Any nonzero clockwise draws with cairo_arc_negative; cairo first adds a line from the current
// point, if any, to the arc's start.
void CGContextAddArc(CGContextRef c, CGFloat x, CGFloat y, CGFloat radius, CGFloat startAngle,
                     CGFloat endAngle, std::int32_t clockwise) {
  // User space runs y upwards, so cairo's increasing angles turn counter-clockwise here.
  if (c) arc(c->cairo(), x, y, radius, startAngle, endAngle, clockwise != 0);
}

// The corner at (x1, y1) between the lines from the current point and to (x2, y2), rounded by
// a circle of the radius touching both. A corner that cannot be rounded (no angle, no radius,
// or a circle cairo cannot hold) is a line to it.
void CGContextAddArcToPoint(CGContextRef c, CGFloat x1, CGFloat y1, CGFloat x2, CGFloat y2,
                            CGFloat radius) {
  if (!c || !finite({x1, y1})) return;
  cairo_t* cr = c->cairo();
  double x0 = x1, y0 = y1;
  // Without a current point the start is the corner itself, so la is 0 and the corner becomes a
  // line_to, which cairo treats as a move.
  if (cairo_has_current_point(cr)) cairo_get_current_point(cr, &x0, &y0);
  const double ax = x0 - x1, ay = y0 - y1, bx = x2 - x1, by = y2 - y1;
  const double la = std::hypot(ax, ay), lb = std::hypot(bx, by);
  // A cross product near zero means the legs are collinear and there is no corner to round.
  const double cross = ax * by - ay * bx;
  if (!finite({x2, y2, radius, la, lb, cross}) || la == 0 || lb == 0 || radius <= 0 ||
      std::fabs(cross) < 1e-12) {
    cairo_line_to(cr, x1, y1);
    return;
  }
  // The angle between the legs; the clamp keeps rounding from taking acos beyond [-1, 1].
  // Perpendicular legs give pi / 2.
  const double angle = std::acos(std::clamp((ax * bx + ay * by) / (la * lb), -1.0, 1.0));
  // Distance from the corner to each tangent point: radius 10 on a right angle gives 10 / tan(pi /
  // 4) = 10.
  const double tangent = radius / std::tan(angle / 2);
  const double t0x = x1 + ax / la * tangent, t0y = y1 + ay / la * tangent;
  const double t1x = x1 + bx / lb * tangent, t1y = y1 + by / lb * tangent;
  // The sum of the unit legs points along the bisector, where the centre lies radius / sin(angle /
  // 2) from the corner, about 14.14 in the same example.
  const double bisx = ax / la + bx / lb, bisy = ay / la + by / lb;
  const double bis = std::hypot(bisx, bisy);
  const double d = radius / std::sin(angle / 2);
  const double cx = x1 + bisx / bis * d, cy = y1 + bisy / bis * d;
  // A very sharp angle makes these distances huge or infinite; then, or when the circle is beyond
  // cairo's reach, the corner is a plain line.
  if (!finite({t0x, t0y, t1x, t1y, cx, cy}) || !arcFits(cr, cx, cy, radius)) {
    cairo_line_to(cr, x1, y1);
    return;
  }
  const double a0 = std::atan2(t0y - cy, t0x - cx), a1 = std::atan2(t1y - cy, t1x - cx);
  // The cross product's sign is the way the path turns at the corner: start (0, 10), corner (0,
  // 0), end (10, 0) and radius 1 give an arc from pi to 3 pi / 2 about (1, 1), inside the corner.
  cairo_line_to(cr, t0x, t0y);
  arc(cr, cx, cy, radius, a0, a1, cross > 0);
}

void CGContextAddCurveToPoint(CGContextRef c, CGFloat c1x, CGFloat c1y, CGFloat c2x, CGFloat c2y,
                              CGFloat x, CGFloat y) {
  // Passed to cairo unchanged; with no current point cairo begins the curve at (c1x, c1y).
  if (c) cairo_curve_to(c->cairo(), c1x, c1y, c2x, c2y, x, y);
}

void CGContextAddEllipseInRect(CGContextRef c, CGRect rect) {
  if (c) ellipse(c->cairo(), rect);
}

void CGContextAddLines(CGContextRef c, const CGPoint* points, std::size_t count) {
  // The first point starts a new sub-path and each later one adds a line to it; an empty list adds
  // nothing.
  if (!c || !points || count == 0) return;
  cairo_move_to(c->cairo(), points[0].x, points[0].y);
  for (std::size_t i = 1; i < count; ++i) cairo_line_to(c->cairo(), points[i].x, points[i].y);
}

void CGContextAddLineToPoint(CGContextRef c, CGFloat x, CGFloat y) {
  if (c) cairo_line_to(c->cairo(), x, y);
}

void CGContextAddPath(CGContextRef c, CGPathRef path) {
  if (c && path) path->appendTo(c->cairo());
}

void CGContextAddQuadCurveToPoint(CGContextRef c, CGFloat cx, CGFloat cy, CGFloat x, CGFloat y) {
  if (!c) return;
  // cairo holds only cubic curves, so the quadratic goes into a one-element CGPath and is appended
  // through it; its third point is unused.
  CGPath quad;
  quad.elements().push_back({CGPathElementType::QuadCurveTo, {{cx, cy}, {x, y}, {}}});
  quad.appendTo(c->cairo());
}

void CGContextAddRect(CGContextRef c, CGRect r) {
  if (c) cairo_rectangle(c->cairo(), r.origin.x, r.origin.y, r.size.width, r.size.height);
}

void CGContextAddRects(CGContextRef c, const CGRect* rects, std::size_t count) {
  if (!c || !rects) return;
  for (std::size_t i = 0; i < count; ++i) CGContextAddRect(c, rects[i]);
}

void CGContextBeginPath(CGContextRef c) {
  if (c) cairo_new_path(c->cairo());
}

void CGContextClosePath(CGContextRef c) {
  if (c) cairo_close_path(c->cairo());
}

void CGContextMoveToPoint(CGContextRef c, CGFloat x, CGFloat y) {
  if (c) cairo_move_to(c->cairo(), x, y);
}

bool CGContextIsPathEmpty(CGContextRef c) {
  if (!c) return true;
  // A path holding only a move_to has data and is not empty.
  cairo_path_t* path = cairo_copy_path(c->cairo());
  const bool empty = path->num_data == 0;
  cairo_path_destroy(path);
  return empty;
}

CGRect CGContextGetPathBoundingBox(CGContextRef c) {
  // An empty path gives CGRectNull rather than a zero rectangle; otherwise the point bounds come
  // back with non-negative sides.
  if (!c || CGContextIsPathEmpty(c)) return CGRectNull;
  double x0, y0, x1, y1;
  cairo_path_extents(c->cairo(), &x0, &y0, &x1, &y1);
  return rectOf(x0, y0, x1, y1);
}

bool CGContextPathContainsPoint(CGContextRef c, CGPoint point, std::int32_t mode) {
  if (!c) return false;
  cairo_t* cr = c->cairo();
  // The rule set here stays on cairo afterwards; each fill sets its own again.
  const bool eo = mode == kCGPathEOFill || mode == kCGPathEOFillStroke;
  cairo_set_fill_rule(cr, eo ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
  // Every mode but kCGPathStroke tests the fill, values outside the known modes included; only the
  // three stroking modes test the stroke.
  const bool inFill = mode != kCGPathStroke && cairo_in_fill(cr, point.x, point.y);
  const bool inStroke =
      (mode == kCGPathStroke || mode == kCGPathFillStroke || mode == kCGPathEOFillStroke) &&
      cairo_in_stroke(cr, point.x, point.y);
  return inFill || inStroke;
}

CGPoint CGContextGetPathCurrentPoint(CGContextRef c) {
  if (!c || !cairo_has_current_point(c->cairo())) return {};
  double x, y;
  cairo_get_current_point(c->cairo(), &x, &y);
  return {static_cast<CGFloat>(x), static_cast<CGFloat>(y)};
}

// The outline of what stroking the path would cover, with the context's line width, caps,
// joins, miter limit and dash, as a path to fill with the winding rule.
void CGContextReplacePathWithStrokedPath(CGContextRef c) {
  if (!c) return;
  cairo_t* cr = c->cairo();
  cairo_path_t* path = cairo_copy_path(cr);
  QPainterPath outline;
  // Each element is a header followed by its points; header.length counts both, so it steps to the
  // next header.
  for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
    const cairo_path_data_t* d = &path->data[i];
    switch (d->header.type) {
      case CAIRO_PATH_MOVE_TO:
        outline.moveTo(d[1].point.x, d[1].point.y);
        break;
      case CAIRO_PATH_LINE_TO:
        outline.lineTo(d[1].point.x, d[1].point.y);
        break;
      case CAIRO_PATH_CURVE_TO:
        outline.cubicTo(d[1].point.x, d[1].point.y, d[2].point.x, d[2].point.y, d[3].point.x,
                        d[3].point.y);
        break;
      case CAIRO_PATH_CLOSE_PATH:
        outline.closeSubpath();
        break;
    }
  }
  cairo_path_destroy(path);
  // The old path goes before the early return, so an empty path or a width of 0 leaves no path at
  // all.
  cairo_new_path(cr);
  const double width = cairo_get_line_width(cr);
  if (outline.isEmpty() || !(width > 0)) return;

  QPainterPathStroker stroker;
  stroker.setWidth(width);
  // Indexed by cairo's cap and join values, in the order of its enums.
  static constexpr Qt::PenCapStyle caps[] = {Qt::FlatCap, Qt::RoundCap, Qt::SquareCap};
  static constexpr Qt::PenJoinStyle joins[] = {Qt::SvgMiterJoin, Qt::RoundJoin, Qt::BevelJoin};
  stroker.setCapStyle(caps[cairo_get_line_cap(cr)]);
  stroker.setJoinStyle(joins[cairo_get_line_join(cr)]);
  // Qt measures the miter from the join point in line widths, half the ratio used here.
  stroker.setMiterLimit(cairo_get_miter_limit(cr) / 2);
  // Qt measures dashes and their offset in line widths, so each is divided by the width: a width
  // of 2 turns {4, 2} into {2, 1}.
  if (const int count = cairo_get_dash_count(cr); count > 0) {
    std::vector<double> dashes(static_cast<std::size_t>(count));
    double offset = 0;
    cairo_get_dash(cr, dashes.data(), &offset);
    QList<qreal> pattern;
    for (double d : dashes) pattern << d / width;
    if (pattern.size() % 2) pattern << pattern;  // an odd list repeats with on and off swapped
    stroker.setDashPattern(pattern);
    stroker.setDashOffset(offset / width);
  }
  const QPainterPath stroked = stroker.createStroke(outline);
  // Qt stores a cubic as a CurveTo element with the first control point, then two data elements
  // for the second control point and the end, which i += 2 steps over.
  for (int i = 0; i < stroked.elementCount(); ++i) {
    const QPainterPath::Element e = stroked.elementAt(i);
    if (e.isMoveTo()) {
      cairo_move_to(cr, e.x, e.y);
    } else if (e.isLineTo()) {
      cairo_line_to(cr, e.x, e.y);
    } else if (e.isCurveTo() && i + 2 < stroked.elementCount()) {
      const QPainterPath::Element c1 = stroked.elementAt(i + 1), end = stroked.elementAt(i + 2);
      cairo_curve_to(cr, e.x, e.y, c1.x, c1.y, end.x, end.y);
      i += 2;
    }
  }
}

// A mode outside the five discards the path and draws nothing.
void CGContextDrawPath(CGContextRef c, std::int32_t mode) {
  if (!c) return;
  switch (mode) {
    case kCGPathFill:
      return fill(c, CAIRO_FILL_RULE_WINDING);
    case kCGPathEOFill:
      return fill(c, CAIRO_FILL_RULE_EVEN_ODD);
    case kCGPathStroke:
      return stroke(c);
    case kCGPathFillStroke:
      return fillAndStroke(c, CAIRO_FILL_RULE_WINDING);
    case kCGPathEOFillStroke:
      return fillAndStroke(c, CAIRO_FILL_RULE_EVEN_ODD);
    default:
      cairo_new_path(c->cairo());
  }
}

void CGContextFillPath(CGContextRef c) {
  if (c) fill(c, CAIRO_FILL_RULE_WINDING);
}

void CGContextEOFillPath(CGContextRef c) {
  if (c) fill(c, CAIRO_FILL_RULE_EVEN_ODD);
}

void CGContextFillRect(CGContextRef c, CGRect rect) {
  CGContextFillRects(c, &rect, 1);
}

void CGContextFillRects(CGContextRef c, const CGRect* rects, std::size_t count) {
  if (!c || !rects) return;
  // Any path being built is dropped first, so only the rectangles are filled; with no rectangles
  // nothing is filled.
  cairo_new_path(c->cairo());
  CGContextAddRects(c, rects, count);
  fill(c, CAIRO_FILL_RULE_WINDING);
}

void CGContextFillEllipseInRect(CGContextRef c, CGRect rect) {
  if (!c) return;
  cairo_new_path(c->cairo());
  ellipse(c->cairo(), rect);
  fill(c, CAIRO_FILL_RULE_WINDING);
}

void CGContextStrokePath(CGContextRef c) {
  if (c) stroke(c);
}

void CGContextStrokeRect(CGContextRef c, CGRect rect) {
  if (!c) return;
  cairo_new_path(c->cairo());
  CGContextAddRect(c, rect);
  stroke(c);
}

void CGContextStrokeRectWithWidth(CGContextRef c, CGRect rect, CGFloat width) {
  if (!c) return;
  // SavedState puts cairo's previous line width back when the scope ends; a negative width is
  // ignored by CGContextSetLineWidth, so the current one is used.
  const SavedState saved(c->cairo());
  CGContextSetLineWidth(c, width);
  CGContextStrokeRect(c, rect);
}

void CGContextStrokeEllipseInRect(CGContextRef c, CGRect rect) {
  if (!c) return;
  cairo_new_path(c->cairo());
  ellipse(c->cairo(), rect);
  stroke(c);
}

void CGContextStrokeLineSegments(CGContextRef c, const CGPoint* points, std::size_t count) {
  if (!c || !points) return;
  cairo_new_path(c->cairo());
  // Points are taken in pairs, each a separate segment; an odd last point is ignored, so 5 points
  // draw 2 segments.
  for (std::size_t i = 0; i + 1 < count; i += 2) {
    cairo_move_to(c->cairo(), points[i].x, points[i].y);
    cairo_line_to(c->cairo(), points[i + 1].x, points[i + 1].y);
  }
  stroke(c);
}

void CGContextClearRect(CGContextRef c, CGRect r) {
  if (!c) return;
  const CGContext::Drawing drawing(*c);
  cairo_t* cr = c->cairo();
  c->mayCover(r.origin.x, r.origin.y, r.origin.x + r.size.width, r.origin.y + r.size.height);
  // save and restore keep the clip, operator and identity matrix set here from outlasting the
  // clear.
  cairo_save(cr);
  cairo_new_path(cr);
  cairo_rectangle(cr, r.origin.x, r.origin.y, r.size.width, r.size.height);
  if (cairo_surface_t* mask = c->state().clipMask.get()) {
    // Only as much is cleared as the mask lets through.
    cairo_clip(cr);
    // The clip mask has the target's device size, so it is applied with the identity matrix;
    // DEST_OUT with opaque black removes content by the mask's coverage, half where the mask is
    // half.
    cairo_identity_matrix(cr);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
    cairo_mask_surface(cr, mask, 0, 0);
  } else {
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_fill(cr);
  }
  cairo_restore(cr);
}

void CGContextClip(CGContextRef c) {
  if (!c) return;
  cairo_set_fill_rule(c->cairo(), CAIRO_FILL_RULE_WINDING);
  cairo_clip(c->cairo());
}

void CGContextEOClip(CGContextRef c) {
  if (!c) return;
  cairo_set_fill_rule(c->cairo(), CAIRO_FILL_RULE_EVEN_ODD);
  cairo_clip(c->cairo());
}

void CGContextClipToRect(CGContextRef c, CGRect r) {
  if (!c) return;
  cairo_t* cr = c->cairo();
  // The path being built is set aside and put back after the clip, which would otherwise consume
  // it.
  cairo_path_t* path = cairo_copy_path(cr);
  cairo_new_path(cr);
  cairo_rectangle(cr, r.origin.x, r.origin.y, r.size.width, r.size.height);
  cairo_clip(cr);
  cairo_append_path(cr, path);
  cairo_path_destroy(path);
}

void CGContextClipToRects(CGContextRef c, const CGRect* rects, std::size_t count) {
  if (!c || !rects) return;
  cairo_t* cr = c->cairo();
  cairo_path_t* path = cairo_copy_path(cr);
  cairo_new_path(cr);
  for (std::size_t i = 0; i < count; ++i)
    cairo_rectangle(cr, rects[i].origin.x, rects[i].origin.y, rects[i].size.width,
                    rects[i].size.height);
  // cairo_rectangle draws each rectangle the same way round, so the winding rule clips to their
  // union.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  cairo_clip(cr);
  cairo_append_path(cr, path);
  cairo_path_destroy(path);
}

CGRect CGContextGetClipBoundingBox(CGContextRef c) {
  if (!c) return CGRectNull;
  double x0, y0, x1, y1;
  cairo_clip_extents(c->cairo(), &x0, &y0, &x1, &y1);
  return rectOf(x0, y0, x1, y1);
}

}  // namespace os::cg
