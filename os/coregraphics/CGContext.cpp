#include "os/coregraphics/CGContext.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "os/coregraphics/CGFont.h"

namespace os::cg {

OS_CG_TYPE_ID(CGContext)

namespace {

// The CTM that makes cairo's top-down device space Core Graphics' bottom-up one.
cairo_matrix_t flipFor(cairo_surface_t* surface) {
  cairo_matrix_t m;
  cairo_matrix_init(&m, 1, 0, 0, -1, 0, cairo_image_surface_get_height(surface));
  return m;
}

void setPattern(CGContext::Source& source, CGPatternRef pattern, const CGFloat* components) {
  if (pattern) pattern->retain();
  if (source.pattern) source.pattern->release();
  source.pattern = pattern;
  source.patternComponents.clear();
  if (pattern && !pattern->coloured() && components)
    source.patternComponents.assign(components, components + 4);
}

void retainState(const CGContext::State& s) {
  if (s.fill.pattern) s.fill.pattern->retain();
  if (s.stroke.pattern) s.stroke.pattern->retain();
  if (s.font) s.font->retain();
}

void releaseState(const CGContext::State& s) {
  if (s.fill.pattern) s.fill.pattern->release();
  if (s.stroke.pattern) s.stroke.pattern->release();
  if (s.font) s.font->release();
}

// One tile of a pattern, drawn by the caller's routine, as a repeating cairo source.
cairo_pattern_t* tilePattern(CGContext& c, const CGContext::Source& source) {
  CGPatternRef p = source.pattern;
  const int w = std::max(1, static_cast<int>(std::ceil(p->xStep())));
  const int h = std::max(1, static_cast<int>(std::ceil(p->yStep())));
  cairo_surface_t* tile = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  auto* tileContext = new CGContext(tile);
  if (!p->coloured() && source.patternComponents.size() == 4) {
    const auto& k = source.patternComponents;
    CGContextSetRGBFillColor(tileContext, k[0], k[1], k[2], k[3]);
    CGContextSetRGBStrokeColor(tileContext, k[0], k[1], k[2], k[3]);
  }
  CGContextTranslateCTM(tileContext, -p->bounds().origin.x, -p->bounds().origin.y);
  p->callbacks().drawPattern(p->info(), tileContext);
  tileContext->release();
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(tile);
  cairo_surface_destroy(tile);
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
  // The tile's origin follows the pattern's matrix and phase in the context's base space.
  const CGAffineTransform t = p->matrix();
  const CGSize phase = c.state().patternPhase;
  cairo_matrix_t m{t.a, t.b, t.c, t.d, t.tx + phase.width, t.ty + phase.height};
  cairo_matrix_t flip = c.deviceFlip();
  cairo_matrix_multiply(&m, &m, &flip);
  cairo_matrix_t current;
  cairo_get_matrix(c.cairo(), &current);
  cairo_matrix_invert(&current);
  cairo_matrix_multiply(&m, &m, &current);
  cairo_matrix_invert(&m);
  cairo_pattern_set_matrix(pattern, &m);
  return pattern;
}

void fill(CGContextRef c, cairo_fill_rule_t rule, bool preserve = false) {
  cairo_t* cr = c->cairo();
  cairo_set_fill_rule(cr, rule);
  c->useSource(c->state().fill);
  preserve ? cairo_fill_preserve(cr) : cairo_fill(cr);
}

void stroke(CGContextRef c) {
  c->useSource(c->state().stroke);
  cairo_stroke(c->cairo());
}

void ellipse(cairo_t* cr, CGRect r) {
  cairo_save(cr);
  cairo_translate(cr, r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2);
  cairo_scale(cr, r.size.width / 2, r.size.height / 2);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_close_path(cr);
  cairo_restore(cr);
}

CGRect rectOf(double x0, double y0, double x1, double y1) {
  return {{static_cast<CGFloat>(std::min(x0, x1)), static_cast<CGFloat>(std::min(y0, y1))},
          {static_cast<CGFloat>(std::fabs(x1 - x0)), static_cast<CGFloat>(std::fabs(y1 - y0))}};
}

// The bounding box of a rectangle's four corners carried through a matrix.
CGRect mapped(CGRect r, const cairo_matrix_t& m) {
  double xs[4] = {r.origin.x, r.origin.x + r.size.width, r.origin.x, r.origin.x + r.size.width};
  double ys[4] = {r.origin.y, r.origin.y, r.origin.y + r.size.height, r.origin.y + r.size.height};
  for (int i = 0; i < 4; ++i) cairo_matrix_transform_point(&m, &xs[i], &ys[i]);
  return rectOf(*std::min_element(xs, xs + 4), *std::min_element(ys, ys + 4),
                *std::max_element(xs, xs + 4), *std::max_element(ys, ys + 4));
}

// The CTM in Core Graphics' device space.
cairo_matrix_t userToDevice(CGContextRef c) {
  cairo_matrix_t m, flip = c->deviceFlip();
  cairo_get_matrix(c->cairo(), &m);
  cairo_matrix_multiply(&m, &m, &flip);  // the flip is its own inverse
  return m;
}

cairo_operator_t blendOperator(std::int32_t mode) {
  static constexpr std::array<cairo_operator_t, 28> table{
      CAIRO_OPERATOR_OVER,        CAIRO_OPERATOR_MULTIPLY,
      CAIRO_OPERATOR_SCREEN,      CAIRO_OPERATOR_OVERLAY,
      CAIRO_OPERATOR_DARKEN,      CAIRO_OPERATOR_LIGHTEN,
      CAIRO_OPERATOR_COLOR_DODGE, CAIRO_OPERATOR_COLOR_BURN,
      CAIRO_OPERATOR_SOFT_LIGHT,  CAIRO_OPERATOR_HARD_LIGHT,
      CAIRO_OPERATOR_DIFFERENCE,  CAIRO_OPERATOR_EXCLUSION,
      CAIRO_OPERATOR_HSL_HUE,     CAIRO_OPERATOR_HSL_SATURATION,
      CAIRO_OPERATOR_HSL_COLOR,   CAIRO_OPERATOR_HSL_LUMINOSITY,
      CAIRO_OPERATOR_CLEAR,       CAIRO_OPERATOR_SOURCE,
      CAIRO_OPERATOR_IN,          CAIRO_OPERATOR_OUT,
      CAIRO_OPERATOR_ATOP,        CAIRO_OPERATOR_DEST_OVER,
      CAIRO_OPERATOR_DEST_IN,     CAIRO_OPERATOR_DEST_OUT,
      CAIRO_OPERATOR_DEST_ATOP,   CAIRO_OPERATOR_XOR,
      CAIRO_OPERATOR_OVER,        CAIRO_OPERATOR_ADD};
  return mode >= 0 && mode < static_cast<std::int32_t>(table.size()) ? table[mode]
                                                                     : CAIRO_OPERATOR_OVER;
}

void applyAntialias(CGContextRef c) {
  const auto& s = c->state();
  cairo_set_antialias(c->cairo(), s.allowsAntialiasing && s.shouldAntialias
                                      ? CAIRO_ANTIALIAS_DEFAULT
                                      : CAIRO_ANTIALIAS_NONE);
}

}  // namespace

CGContext::CGContext(cairo_surface_t* surface)
    : CGObject(CGContextGetTypeID()),
      surface_(cairo_surface_reference(surface)),
      cr_(cairo_create(surface)) {
  const cairo_matrix_t flip = flipFor(surface);
  cairo_set_matrix(cr_, &flip);
  cairo_set_line_width(cr_, 1);
  cairo_set_miter_limit(cr_, 10);
}

CGContext::~CGContext() {
  for (const State& s : states_) releaseState(s);
  cairo_destroy(cr_);
  cairo_surface_destroy(surface_);
  if (bitmap_ && bitmap_->space) bitmap_->space->release();
}

void CGContext::pushState() {
  cairo_save(cr_);
  states_.push_back(states_.back());
  retainState(states_.back());
}

void CGContext::popState() {
  if (states_.size() < 2) return;
  releaseState(states_.back());
  states_.pop_back();
  cairo_restore(cr_);
}

void CGContext::useSource(const Source& source) {
  if (source.pattern) {
    cairo_pattern_t* pattern = tilePattern(*this, source);
    cairo_set_source(cr_, pattern);
    cairo_pattern_destroy(pattern);
    return;
  }
  const double* c = source.rgba;
  cairo_set_source_rgba(cr_, c[0], c[1], c[2], c[3] * state().alpha);
}

cairo_matrix_t CGContext::deviceFlip() const {
  return flipFor(surface_);
}

void CGContext::syncBitmap() {
  cairo_surface_flush(surface_);
  if (!bitmap_ || !bitmap_->grey) return;
  const unsigned char* data = cairo_image_surface_get_data(surface_);
  const int stride = cairo_image_surface_get_stride(surface_);
  auto* out = static_cast<std::uint8_t*>(bitmap_->data);
  for (std::size_t y = 0; y < bitmap_->height; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
    for (std::size_t x = 0; x < bitmap_->width; ++x) {
      const std::uint32_t p = row[x];
      // Grey of the pixel over black: premultiplied channels weighed by luminance.
      const double grey =
          0.299 * ((p >> 16) & 0xFF) + 0.587 * ((p >> 8) & 0xFF) + 0.114 * (p & 0xFF);
      out[y * bitmap_->bytesPerRow + x] = static_cast<std::uint8_t>(std::lround(grey));
    }
  }
}

void CGContextAddArc(CGContextRef c, CGFloat x, CGFloat y, CGFloat radius, CGFloat startAngle,
                     CGFloat endAngle, std::int32_t clockwise) {
  if (!c) return;
  // User space runs y upwards, so cairo's increasing angles turn counter-clockwise here.
  (clockwise ? cairo_arc_negative : cairo_arc)(c->cairo(), x, y, radius, startAngle, endAngle);
}

void CGContextAddArcToPoint(CGContextRef c, CGFloat x1, CGFloat y1, CGFloat x2, CGFloat y2,
                            CGFloat radius) {
  if (!c) return;
  cairo_t* cr = c->cairo();
  double x0 = x1, y0 = y1;
  if (cairo_has_current_point(cr)) cairo_get_current_point(cr, &x0, &y0);
  const double ax = x0 - x1, ay = y0 - y1, bx = x2 - x1, by = y2 - y1;
  const double la = std::hypot(ax, ay), lb = std::hypot(bx, by);
  const double cross = ax * by - ay * bx;
  if (la == 0 || lb == 0 || radius <= 0 || std::fabs(cross) < 1e-12) {
    cairo_line_to(cr, x1, y1);
    return;
  }
  const double angle = std::acos(std::clamp((ax * bx + ay * by) / (la * lb), -1.0, 1.0));
  const double tangent = radius / std::tan(angle / 2);
  const double t0x = x1 + ax / la * tangent, t0y = y1 + ay / la * tangent;
  const double t1x = x1 + bx / lb * tangent, t1y = y1 + by / lb * tangent;
  const double bisx = ax / la + bx / lb, bisy = ay / la + by / lb;
  const double bis = std::hypot(bisx, bisy);
  const double d = radius / std::sin(angle / 2);
  const double cx = x1 + bisx / bis * d, cy = y1 + bisy / bis * d;
  const double a0 = std::atan2(t0y - cy, t0x - cx), a1 = std::atan2(t1y - cy, t1x - cx);
  cairo_line_to(cr, t0x, t0y);
  (cross > 0 ? cairo_arc_negative : cairo_arc)(cr, cx, cy, radius, a0, a1);
}

void CGContextAddCurveToPoint(CGContextRef c, CGFloat c1x, CGFloat c1y, CGFloat c2x, CGFloat c2y,
                              CGFloat x, CGFloat y) {
  if (c) cairo_curve_to(c->cairo(), c1x, c1y, c2x, c2y, x, y);
}

void CGContextAddEllipseInRect(CGContextRef c, CGRect rect) {
  if (c) ellipse(c->cairo(), rect);
}

void CGContextAddLines(CGContextRef c, const CGPoint* points, std::size_t count) {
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

void CGContextBeginTransparencyLayer(CGContextRef c, const void*) {
  if (!c) return;
  c->pushState();
  cairo_push_group(c->cairo());
}

void CGContextEndTransparencyLayer(CGContextRef c) {
  if (!c) return;
  cairo_pop_group_to_source(c->cairo());
  cairo_paint_with_alpha(c->cairo(), c->state().alpha);
  c->popState();
}

void CGContextClearRect(CGContextRef c, CGRect r) {
  if (!c) return;
  cairo_t* cr = c->cairo();
  cairo_save(cr);
  cairo_new_path(cr);
  cairo_rectangle(cr, r.origin.x, r.origin.y, r.size.width, r.size.height);
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  cairo_fill(cr);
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

CGRect CGContextGetClipBoundingBox(CGContextRef c) {
  if (!c) return CGRectNull;
  double x0, y0, x1, y1;
  cairo_clip_extents(c->cairo(), &x0, &y0, &x1, &y1);
  return rectOf(x0, y0, x1, y1);
}

void CGContextClipToMask(CGContextRef c, CGRect rect, CGImageRef mask) {
  // Drawing is limited to the mask's rectangle; its coverage is not applied.
  if (c && mask) CGContextClipToRect(c, rect);
}

void CGContextClipToRect(CGContextRef c, CGRect r) {
  if (!c) return;
  cairo_t* cr = c->cairo();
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
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  cairo_clip(cr);
  cairo_append_path(cr, path);
  cairo_path_destroy(path);
}

void CGContextClosePath(CGContextRef c) {
  if (c) cairo_close_path(c->cairo());
}

void CGContextConcatCTM(CGContextRef c, CGAffineTransform t) {
  if (!c) return;
  const cairo_matrix_t m{t.a, t.b, t.c, t.d, t.tx, t.ty};
  cairo_transform(c->cairo(), &m);
}

CGRect CGContextConvertRectToDeviceSpace(CGContextRef c, CGRect rect) {
  return c ? mapped(rect, userToDevice(c)) : CGRect{};
}

CGRect CGContextConvertRectToUserSpace(CGContextRef c, CGRect rect) {
  if (!c) return {};
  cairo_matrix_t m = userToDevice(c);
  if (cairo_matrix_invert(&m) != CAIRO_STATUS_SUCCESS) return {};
  return mapped(rect, m);
}

CGAffineTransform CGContextGetCTM(CGContextRef c) {
  if (!c) return CGAffineTransformIdentity;
  const cairo_matrix_t m = userToDevice(c);
  return {static_cast<CGFloat>(m.xx), static_cast<CGFloat>(m.yx), static_cast<CGFloat>(m.xy),
          static_cast<CGFloat>(m.yy), static_cast<CGFloat>(m.x0), static_cast<CGFloat>(m.y0)};
}

void CGContextDrawImage(CGContextRef c, CGRect r, CGImageRef image) {
  if (!c || !image) return;
  const double w = static_cast<double>(image->format().width);
  const double h = static_cast<double>(image->format().height);
  cairo_t* cr = c->cairo();
  cairo_save(cr);
  cairo_new_path(cr);
  // The image's first row is its top: it lands at the rectangle's upper edge in user space.
  cairo_translate(cr, r.origin.x, r.origin.y + r.size.height);
  cairo_scale(cr, r.size.width / w, -r.size.height / h);
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_clip(cr);
  if (image->format().isMask) {
    c->useSource(c->state().fill);
    cairo_mask_surface(cr, image->surface(), 0, 0);
  } else {
    cairo_set_source_surface(cr, image->surface(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), c->state().interpolation == 1
                                                       ? CAIRO_FILTER_NEAREST
                                                       : CAIRO_FILTER_GOOD);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_paint_with_alpha(cr, c->state().alpha);
  }
  cairo_restore(cr);
}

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
      fill(c, CAIRO_FILL_RULE_WINDING, true);
      return stroke(c);
    case kCGPathEOFillStroke:
      fill(c, CAIRO_FILL_RULE_EVEN_ODD, true);
      return stroke(c);
    default:
      cairo_new_path(c->cairo());
  }
}

void CGContextEOFillPath(CGContextRef c) {
  if (c) fill(c, CAIRO_FILL_RULE_EVEN_ODD);
}

void CGContextFillEllipseInRect(CGContextRef c, CGRect rect) {
  if (!c) return;
  cairo_new_path(c->cairo());
  ellipse(c->cairo(), rect);
  fill(c, CAIRO_FILL_RULE_WINDING);
}

void CGContextFillPath(CGContextRef c) {
  if (c) fill(c, CAIRO_FILL_RULE_WINDING);
}

void CGContextFillRect(CGContextRef c, CGRect rect) {
  CGContextFillRects(c, &rect, 1);
}

void CGContextFillRects(CGContextRef c, const CGRect* rects, std::size_t count) {
  if (!c || !rects) return;
  cairo_new_path(c->cairo());
  CGContextAddRects(c, rects, count);
  fill(c, CAIRO_FILL_RULE_WINDING);
}

void CGContextFlush(CGContextRef c) {
  if (c) c->syncBitmap();
}

bool CGContextIsPathEmpty(CGContextRef c) {
  if (!c) return true;
  cairo_path_t* path = cairo_copy_path(c->cairo());
  const bool empty = path->num_data == 0;
  cairo_path_destroy(path);
  return empty;
}

void CGContextMoveToPoint(CGContextRef c, CGFloat x, CGFloat y) {
  if (c) cairo_move_to(c->cairo(), x, y);
}

CGRect CGContextGetPathBoundingBox(CGContextRef c) {
  if (!c || CGContextIsPathEmpty(c)) return CGRectNull;
  double x0, y0, x1, y1;
  cairo_path_extents(c->cairo(), &x0, &y0, &x1, &y1);
  return rectOf(x0, y0, x1, y1);
}

bool CGContextPathContainsPoint(CGContextRef c, CGPoint point, std::int32_t mode) {
  if (!c) return false;
  cairo_t* cr = c->cairo();
  const bool eo = mode == kCGPathEOFill || mode == kCGPathEOFillStroke;
  cairo_set_fill_rule(cr, eo ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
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

void CGContextReplacePathWithStrokedPath(CGContextRef c) {
  // cairo cannot outline a stroke; the path is left as it is.
  (void)c;
}

void CGContextRestoreGState(CGContextRef c) {
  if (!c) return;
  c->popState();
  applyAntialias(c);
}

void CGContextSaveGState(CGContextRef c) {
  if (c) c->pushState();
}

void CGContextRotateCTM(CGContextRef c, CGFloat angle) {
  if (c) cairo_rotate(c->cairo(), angle);
}

void CGContextScaleCTM(CGContextRef c, CGFloat sx, CGFloat sy) {
  if (c && sx != 0 && sy != 0) cairo_scale(c->cairo(), sx, sy);
}

void CGContextTranslateCTM(CGContextRef c, CGFloat tx, CGFloat ty) {
  if (c) cairo_translate(c->cairo(), tx, ty);
}

void CGContextSetAlpha(CGContextRef c, CGFloat alpha) {
  if (c) c->state().alpha = std::clamp<double>(alpha, 0, 1);
}

void CGContextSetBlendMode(CGContextRef c, std::int32_t mode) {
  if (c) cairo_set_operator(c->cairo(), blendOperator(mode));
}

namespace {

void setColor(CGContext::Source& source, CGColorRef color) {
  setPattern(source, color->pattern(), nullptr);
  color->rgba(source.rgba);
}

void setRGB(CGContext::Source& source, CGFloat r, CGFloat g, CGFloat b, CGFloat a) {
  setPattern(source, nullptr, nullptr);
  const CGFloat values[4] = {r, g, b, a};
  for (int i = 0; i < 4; ++i) source.rgba[i] = std::clamp<double>(values[i], 0, 1);
}

}  // namespace

void CGContextSetFillColorWithColor(CGContextRef c, CGColorRef color) {
  if (c && color) setColor(c->state().fill, color);
}

void CGContextSetStrokeColorWithColor(CGContextRef c, CGColorRef color) {
  if (c && color) setColor(c->state().stroke, color);
}

void CGContextSetRGBFillColor(CGContextRef c, CGFloat r, CGFloat g, CGFloat b, CGFloat a) {
  if (c) setRGB(c->state().fill, r, g, b, a);
}

void CGContextSetRGBStrokeColor(CGContextRef c, CGFloat r, CGFloat g, CGFloat b, CGFloat a) {
  if (c) setRGB(c->state().stroke, r, g, b, a);
}

void CGContextSetFillPattern(CGContextRef c, CGPatternRef pattern, const CGFloat* components) {
  if (c && pattern) setPattern(c->state().fill, pattern, components);
}

void CGContextSetStrokePattern(CGContextRef c, CGPatternRef pattern, const CGFloat* components) {
  if (c && pattern) setPattern(c->state().stroke, pattern, components);
}

void CGContextSetFlatness(CGContextRef c, CGFloat flatness) {
  if (c && flatness > 0) cairo_set_tolerance(c->cairo(), flatness);
}

void CGContextSetFont(CGContextRef c, CGFont* font) {
  if (!c) return;
  if (font) font->retain();
  if (c->state().font) c->state().font->release();
  c->state().font = font;
}

void CGContextSetFontSize(CGContextRef c, CGFloat size) {
  if (c) c->state().fontSize = size;
}

void CGContextSetLineCap(CGContextRef c, std::int32_t cap) {
  static constexpr cairo_line_cap_t caps[] = {CAIRO_LINE_CAP_BUTT, CAIRO_LINE_CAP_ROUND,
                                              CAIRO_LINE_CAP_SQUARE};
  if (c && cap >= 0 && cap < 3) cairo_set_line_cap(c->cairo(), caps[cap]);
}

void CGContextSetLineJoin(CGContextRef c, std::int32_t join) {
  static constexpr cairo_line_join_t joins[] = {CAIRO_LINE_JOIN_MITER, CAIRO_LINE_JOIN_ROUND,
                                                CAIRO_LINE_JOIN_BEVEL};
  if (c && join >= 0 && join < 3) cairo_set_line_join(c->cairo(), joins[join]);
}

void CGContextSetLineDash(CGContextRef c, CGFloat phase, const CGFloat* lengths,
                          std::size_t count) {
  if (!c) return;
  if (!lengths) count = 0;
  std::vector<double> dashes(lengths, lengths + count);
  cairo_set_dash(c->cairo(), dashes.data(), static_cast<int>(dashes.size()), phase);
  if (cairo_status(c->cairo()) != CAIRO_STATUS_SUCCESS) cairo_set_dash(c->cairo(), nullptr, 0, 0);
}

void CGContextSetLineWidth(CGContextRef c, CGFloat width) {
  if (c && width >= 0) cairo_set_line_width(c->cairo(), width);
}

void CGContextSetMiterLimit(CGContextRef c, CGFloat limit) {
  if (c) cairo_set_miter_limit(c->cairo(), limit);
}

void CGContextSetPatternPhase(CGContextRef c, CGSize phase) {
  if (c) c->state().patternPhase = phase;
}

void CGContextSetRenderingIntent(CGContextRef, std::int32_t) {
  // cairo draws in one device colour space: every intent renders alike.
}

void CGContextSetAllowsAntialiasing(CGContextRef c, bool allow) {
  if (!c) return;
  c->state().allowsAntialiasing = allow;
  applyAntialias(c);
}

void CGContextSetShouldAntialias(CGContextRef c, bool antialias) {
  if (!c) return;
  c->state().shouldAntialias = antialias;
  applyAntialias(c);
}

void CGContextSetShadow(CGContextRef, CGSize, CGFloat) {
  // Shadows are not drawn by this system.
}

void CGContextSetShadowWithColor(CGContextRef, CGSize, CGFloat, CGColorRef) {
  // Shadows are not drawn by this system.
}

void CGContextSetShouldSmoothFonts(CGContextRef, bool) {
  // Glyphs are always drawn with the font's own antialiasing.
}

void CGContextShowText(CGContextRef c, const char* bytes, std::size_t length) {
  if (!c || !bytes || length == 0 || !c->state().font) return;
  cairo_t* cr = c->cairo();
  const std::string text(bytes, length);
  cairo_save(cr);
  cairo_new_path(cr);
  cairo_set_font_face(cr, c->state().font->cairoFace());
  const double size = c->state().fontSize;
  // Glyphs are drawn upright in a user space whose y runs upwards.
  cairo_matrix_t fontMatrix;
  cairo_matrix_init(&fontMatrix, size, 0, 0, -size, 0, 0);
  cairo_set_font_matrix(cr, &fontMatrix);
  c->useSource(c->state().fill);
  CGPoint& at = c->textPosition();
  cairo_move_to(cr, at.x, at.y);
  cairo_show_text(cr, text.c_str());
  double x, y;
  cairo_get_current_point(cr, &x, &y);
  at = {static_cast<CGFloat>(x), static_cast<CGFloat>(y)};
  cairo_restore(cr);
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
  for (std::size_t i = 0; i + 1 < count; i += 2) {
    cairo_move_to(c->cairo(), points[i].x, points[i].y);
    cairo_line_to(c->cairo(), points[i + 1].x, points[i + 1].y);
  }
  stroke(c);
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
  cairo_save(c->cairo());
  CGContextSetLineWidth(c, width);
  CGContextStrokeRect(c, rect);
  cairo_restore(c->cairo());
}

std::int32_t CGContextGetInterpolationQuality(CGContextRef c) {
  return c ? c->state().interpolation : 0;
}

void CGContextSetInterpolationQuality(CGContextRef c, std::int32_t quality) {
  if (c) c->state().interpolation = quality;
}

}  // namespace os::cg
