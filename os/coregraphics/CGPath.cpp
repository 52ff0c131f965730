/*
 * Keeps a path as a list of elements, each a type with up to three points, and answers questions
 * about it. Every building call goes through add, which transforms the points as they arrive. A
 * stored path therefore holds final coordinates and no transform. pointCount tells each reader how
 * many of an element's three slots mean anything. appendTo replays the elements into cairo,
 * turning quadratic curves into cubic ones. CGPathContainsPoint relies on appendTo to let cairo
 * test the fill.
 */
#include "os/coregraphics/CGPath.h"

#include <algorithm>
#include <cstring>

namespace os::cg {

OS_CG_TYPE_ID(CGPath)
namespace {

// Does nothing for a null path. The points fill the element's slots in order, and the {} leaves
// any unused slot at zero. Callers pass at most three points, the size of the slot array.
void add(CGPathRef path, const CGAffineTransform* m, CGPathElementType type,
         std::initializer_list<CGPoint> points) {
  if (!path) return;
  CGPathElement e{type, {}};
  std::size_t i = 0;
  for (CGPoint p : points) e.points[i++] = m ? CGPointApplyAffineTransform(p, *m) : p;
  path->elements().push_back(e);
}

// The number of an element's slots that hold points. The final return gives none for a value
// outside the enumeration.
std::size_t pointCount(CGPathElementType type) {
  switch (type) {
    case CGPathElementType::MoveTo:
    case CGPathElementType::LineTo:
      return 1;
    case CGPathElementType::QuadCurveTo:
      return 2;
    case CGPathElementType::CurveTo:
      return 3;
    case CGPathElementType::Close:
      return 0;
  }
  return 0;
}

}  // namespace

CGPoint CGPointApplyAffineTransform(CGPoint p, CGAffineTransform m) {
  // Computes x' = a·x + c·y + tx and y' = b·x + d·y + ty. With a = d = 2, b = c = 0, tx = 1 and ty
  // = 0, the point (3, 4) becomes (7, 8).
  return {m.a * p.x + m.c * p.y + m.tx, m.b * p.x + m.d * p.y + m.ty};
}

void CGPath::appendTo(cairo_t* cr) const {
  for (const CGPathElement& e : elements_) {
    const CGPoint* p = e.points;
    switch (e.type) {
      case CGPathElementType::MoveTo:
        cairo_move_to(cr, p[0].x, p[0].y);
        break;
      case CGPathElementType::LineTo:
        cairo_line_to(cr, p[0].x, p[0].y);
        break;
      case CGPathElementType::QuadCurveTo: {
        // cairo has no quadratic curve, so the curve is raised to a cubic: each cubic control lies
        // two thirds of the way from an end towards the quadratic control. From (0, 0) with
        // control (3, 3) to (6, 0), this gives (2, 2) and (4, 2). Without a current point, the
        // control point stands in as the start.
        double x0 = p[0].x, y0 = p[0].y;
        if (cairo_has_current_point(cr)) cairo_get_current_point(cr, &x0, &y0);
        cairo_curve_to(cr, x0 + 2.0 / 3 * (p[0].x - x0), y0 + 2.0 / 3 * (p[0].y - y0),
                       p[1].x + 2.0 / 3 * (p[0].x - p[1].x), p[1].y + 2.0 / 3 * (p[0].y - p[1].y),
                       p[1].x, p[1].y);
        break;
      }
      case CGPathElementType::CurveTo:
        cairo_curve_to(cr, p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y);
        break;
      case CGPathElementType::Close:
        cairo_close_path(cr);
        break;
    }
  }
}

CGMutablePathRef CGPathCreateMutable() {
  return new CGPath();
}

// Null for a null path; otherwise the copy gets its own element list.
CGPathRef CGPathCreateCopy(CGPathRef path) {
  if (!path) return nullptr;
  auto* copy = new CGPath();
  copy->elements() = path->elements();
  return copy;
}

void CGPathMoveToPoint(CGMutablePathRef path, const CGAffineTransform* m, CGFloat x, CGFloat y) {
  add(path, m, CGPathElementType::MoveTo, {{x, y}});
}

void CGPathAddLineToPoint(CGMutablePathRef path, const CGAffineTransform* m, CGFloat x, CGFloat y) {
  add(path, m, CGPathElementType::LineTo, {{x, y}});
}

void CGPathAddQuadCurveToPoint(CGMutablePathRef path, const CGAffineTransform* m, CGFloat cx,
                               CGFloat cy, CGFloat x, CGFloat y) {
  add(path, m, CGPathElementType::QuadCurveTo, {{cx, cy}, {x, y}});
}

void CGPathAddCurveToPoint(CGMutablePathRef path, const CGAffineTransform* m, CGFloat c1x,
                           CGFloat c1y, CGFloat c2x, CGFloat c2y, CGFloat x, CGFloat y) {
  add(path, m, CGPathElementType::CurveTo, {{c1x, c1y}, {c2x, c2y}, {x, y}});
}

// Each corner goes through add on its own, so under a rotating m the rectangle is stored as its
// turned corners.
void CGPathAddRect(CGMutablePathRef path, const CGAffineTransform* m, CGRect r) {
  const CGFloat x0 = r.origin.x, y0 = r.origin.y;
  const CGFloat x1 = x0 + r.size.width, y1 = y0 + r.size.height;
  CGPathMoveToPoint(path, m, x0, y0);
  CGPathAddLineToPoint(path, m, x1, y0);
  CGPathAddLineToPoint(path, m, x1, y1);
  CGPathAddLineToPoint(path, m, x0, y1);
  CGPathCloseSubpath(path);
}

void CGPathCloseSubpath(CGMutablePathRef path) {
  add(path, nullptr, CGPathElementType::Close, {});
}

CGRect CGPathGetBoundingBox(CGPathRef path) {
  if (!path) return CGRectNull;
  // any marks whether a point has been seen, so the first point seeds both corners instead of the
  // zeros. A path of only Close elements stays at CGRectNull. Points (1, 5) and (4, 2) give origin
  // (1, 2) and size (3, 3).
  bool any = false;
  CGFloat x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  for (const CGPathElement& e : path->elements()) {
    for (std::size_t i = 0; i < pointCount(e.type); ++i) {
      const CGPoint p = e.points[i];
      x0 = any ? std::min(x0, p.x) : p.x, y0 = any ? std::min(y0, p.y) : p.y;
      x1 = any ? std::max(x1, p.x) : p.x, y1 = any ? std::max(y1, p.y) : p.y;
      any = true;
    }
  }
  return any ? CGRect{{x0, y0}, {x1 - x0, y1 - y0}} : CGRectNull;
}

bool CGPathContainsPoint(CGPathRef path, const CGAffineTransform* m, CGPoint point, bool eoFill) {
  if (!path) return false;
  // The one-pixel surface only gives cairo a context to build the path in; nothing is drawn on it.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
  cairo_t* cr = cairo_create(surface);
  if (m) {
    cairo_matrix_t matrix{m->a, m->b, m->c, m->d, m->tx, m->ty};
    cairo_transform(cr, &matrix);
  }
  path->appendTo(cr);
  cairo_set_fill_rule(cr, eoFill ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
  // The transform moves the path, not the point.
  cairo_identity_matrix(cr);
  const bool inside = cairo_in_fill(cr, point.x, point.y);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return inside;
}

CGPoint CGPathGetCurrentPoint(CGPathRef path) {
  // Answers the zero point for a null or empty path.
  if (!path || path->elements().empty()) return {};
  CGPoint start{}, current{};
  for (const CGPathElement& e : path->elements()) {
    // A Close returns to the start of its subpath, the last MoveTo point. After a move to (0, 0),
    // a line to (5, 0) and a close, the answer is (0, 0).
    if (e.type == CGPathElementType::Close) {
      current = start;
      continue;
    }
    const std::size_t n = pointCount(e.type);
    if (n > 0) current = e.points[n - 1];
    if (e.type == CGPathElementType::MoveTo) start = current;
  }
  return current;
}

bool CGPathEqualToPath(CGPathRef a, CGPathRef b) {
  // The same object, two nulls included, is equal to itself; past this check, a null is unequal to
  // anything.
  if (a == b) return true;
  if (!a || !b || a->elements().size() != b->elements().size()) return false;
  for (std::size_t i = 0; i < a->elements().size(); ++i) {
    const CGPathElement& x = a->elements()[i];
    const CGPathElement& y = b->elements()[i];
    if (x.type != y.type) return false;
    // Only each type's meaningful slots are compared, and exactly, with no tolerance.
    for (std::size_t k = 0; k < pointCount(x.type); ++k)
      if (x.points[k].x != y.points[k].x || x.points[k].y != y.points[k].y) return false;
  }
  return true;
}

bool CGPathIsRect(CGPathRef path, CGRect* rect) {
  if (!path) return false;
  const auto& e = path->elements();
  // Four to six elements: a MoveTo and three LineTos, then optionally a fourth LineTo back to the
  // start, then optionally a Close.
  if (e.size() < 4 || e.size() > 6 || e[0].type != CGPathElementType::MoveTo) return false;
  std::vector<CGPoint> corners{e[0].points[0]};
  for (std::size_t i = 1; i < e.size(); ++i) {
    // Elements after the first Close are not read.
    if (e[i].type == CGPathElementType::Close) break;
    if (e[i].type != CGPathElementType::LineTo) return false;
    corners.push_back(e[i].points[0]);
  }
  // A fifth corner repeating the first is the explicit return to the start, so it is dropped.
  if (corners.size() == 5 && corners[4].x == corners[0].x && corners[4].y == corners[0].y)
    corners.pop_back();
  if (corners.size() != 4) return false;
  // Each edge, including the closing one from the fourth corner back to the first, must keep x or
  // y fixed, so that it runs along an axis.
  for (std::size_t i = 0; i < 4; ++i) {
    const CGPoint p = corners[i], q = corners[(i + 1) % 4];
    if (p.x != q.x && p.y != q.y) return false;
  }
  const CGRect box = CGPathGetBoundingBox(path);
  // A flat rectangle does not count. A move to (0, 0), lines to (2, 0), (2, 1) and (0, 1), then a
  // close, give {{0, 0}, {2, 1}}.
  if (box.size.width == 0 || box.size.height == 0) return false;
  if (rect) *rect = box;
  return true;
}

bool CGPathIsEmpty(CGPathRef path) {
  return !path || path->elements().empty();
}

}  // namespace os::cg
