// The graphics state: its stack and transparency layers, the CTM, colours and patterns, line
// attributes, antialiasing, shadows and the rest kept with it.

#include "os/coregraphics/CGContext.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "os/coregraphics/CGContextDrawing.h"

namespace os::cg {

using namespace drawing;

namespace {

// The new pattern is retained before the old is released, so setting the same pattern again never
// drops it in between; components are kept only for an uncoloured pattern, as many as it has.
void setPattern(CGContext::Source& source, CGPatternRef pattern, const CGFloat* components) {
  if (pattern) pattern->retain();
  if (source.pattern) source.pattern->release();
  source.pattern = pattern;
  source.patternComponents.clear();
  if (pattern && !pattern->coloured() && components)
    source.patternComponents.assign(components, components + pattern->componentCount());
}

void setColor(CGContext::Source& source, CGColorRef color) {
  // A colour without a pattern clears any pattern set before; its rgba is copied either way.
  setPattern(source, color->pattern(), nullptr);
  color->rgba(source.rgba);
}

void setRGB(CGContext::Source& source, CGFloat r, CGFloat g, CGFloat b, CGFloat a) {
  setPattern(source, nullptr, nullptr);
  const CGFloat values[4] = {r, g, b, a};
  // Each component is clamped to [0, 1]: 1.5 becomes 1 and -0.2 becomes 0.
  for (int i = 0; i < 4; ++i) source.rgba[i] = std::clamp<double>(values[i], 0, 1);
}

// The bounding box of a rectangle's four corners carried through a matrix.
CGRect mapped(CGRect r, const cairo_matrix_t& m) {
  // The box of all four mapped corners: under a 90 degree rotation the rectangle (0, 0, 2, 1) maps
  // to (-1, 0, 1, 2).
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
  // cairo_matrix_multiply applies m first and then the flip.
  cairo_matrix_multiply(&m, &m, &flip);  // the flip is its own inverse
  return m;
}

cairo_operator_t blendOperator(std::int32_t mode) {
  // Indexed by the blend mode's value; a value outside its 28 entries falls back to OVER.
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
  // Antialiasing is on only when both flags allow it.
  cairo_set_antialias(c->cairo(), s.allowsAntialiasing && s.shouldAntialias
                                      ? CAIRO_ANTIALIAS_DEFAULT
                                      : CAIRO_ANTIALIAS_NONE);
}

void transform(CGContextRef c, const cairo_matrix_t& t) {
  // A transform that would leave the CTM singular or nearly so is ignored, and the CTM stays as it
  // was.
  if (acceptable(c->cairo(), t)) cairo_transform(c->cairo(), &t);
}

}  // namespace

void CGContextSaveGState(CGContextRef c) {
  if (c) c->pushState();
}

// A restore without a save, or of a state a transparency layer began, does nothing.
void CGContextRestoreGState(CGContextRef c) {
  // cairo's antialias setting is applied again from the flags of the state current after the pop.
  if (c && c->popState()) applyAntialias(c);
}

// Inside a layer, drawing starts with full alpha, no shadow and no mask; the layer as a whole
// is composed with those of the state it began in.
void CGContextBeginTransparencyLayer(CGContextRef c, const void*) {
  if (!c) return;
  c->pushState();
  CGContext::State& s = c->state();
  // The flag marks the state that CGContextEndTransparencyLayer unwinds to and that a plain
  // restore will not pop.
  s.layer = true;
  s.alpha = 1;
  s.shadow.on = false;
  s.clipMask.reset();
  // Drawing goes to a group until the layer ends, and composes into it with OVER whatever blend
  // mode was set.
  cairo_push_group(c->cairo());
  cairo_set_operator(c->cairo(), CAIRO_OPERATOR_OVER);
}

// An end without a begun layer does nothing; states saved inside the layer and not restored
// are restored with it.
void CGContextEndTransparencyLayer(CGContextRef c) {
  if (!c) return;
  if (!c->inLayer()) return;
  while (!c->state().layer) c->popState();
  cairo_t* cr = c->cairo();
  // The group is popped first so the pattern holds what was drawn; the flag is cleared so popState
  // removes that state, after which the outer alpha, shadow and mask apply to the paint.
  cairo_pattern_t* layer = cairo_pop_group(cr);
  c->state().layer = false;
  c->popState();
  c->paint([&] {
    cairo_set_source(cr, layer);
    cairo_paint_with_alpha(cr, c->state().alpha);
  });
  cairo_pattern_destroy(layer);
}

void CGContextConcatCTM(CGContextRef c, CGAffineTransform t) {
  if (c) transform(c, {t.a, t.b, t.c, t.d, t.tx, t.ty});
}

void CGContextRotateCTM(CGContextRef c, CGFloat angle) {
  // A non-finite angle leaves the CTM unchanged.
  if (!c || !std::isfinite(angle)) return;
  cairo_matrix_t m;
  cairo_matrix_init_rotate(&m, angle);
  transform(c, m);
}

void CGContextScaleCTM(CGContextRef c, CGFloat sx, CGFloat sy) {
  if (c) transform(c, {sx, 0, 0, sy, 0, 0});
}

void CGContextTranslateCTM(CGContextRef c, CGFloat tx, CGFloat ty) {
  if (c) transform(c, {1, 0, 0, 1, tx, ty});
}

CGAffineTransform CGContextGetCTM(CGContextRef c) {
  if (!c) return CGAffineTransformIdentity;
  const cairo_matrix_t m = userToDevice(c);
  return {static_cast<CGFloat>(m.xx), static_cast<CGFloat>(m.yx), static_cast<CGFloat>(m.xy),
          static_cast<CGFloat>(m.yy), static_cast<CGFloat>(m.x0), static_cast<CGFloat>(m.y0)};
}

CGRect CGContextConvertRectToDeviceSpace(CGContextRef c, CGRect rect) {
  // Without a context the answer is the zero rectangle; under rotation the mapped box is larger
  // than the rectangle.
  return c ? mapped(rect, userToDevice(c)) : CGRect{};
}

CGRect CGContextConvertRectToUserSpace(CGContextRef c, CGRect rect) {
  if (!c) return {};
  cairo_matrix_t m = userToDevice(c);
  // A CTM with no inverse gives the zero rectangle.
  if (cairo_matrix_invert(&m) != CAIRO_STATUS_SUCCESS) return {};
  return mapped(rect, m);
}

void CGContextSetAlpha(CGContextRef c, CGFloat alpha) {
  // Clamped to [0, 1]: 2 becomes 1.
  if (c) c->state().alpha = std::clamp<double>(alpha, 0, 1);
}

void CGContextSetBlendMode(CGContextRef c, std::int32_t mode) {
  // Set on cairo directly, not kept in the state.
  if (c) cairo_set_operator(c->cairo(), blendOperator(mode));
}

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
  // A null pattern is ignored and the previous fill is kept.
  if (c && pattern) setPattern(c->state().fill, pattern, components);
}

void CGContextSetStrokePattern(CGContextRef c, CGPatternRef pattern, const CGFloat* components) {
  if (c && pattern) setPattern(c->state().stroke, pattern, components);
}

void CGContextSetPatternPhase(CGContextRef c, CGSize phase) {
  if (c) c->state().patternPhase = phase;
}

void CGContextSetFlatness(CGContextRef c, CGFloat flatness) {
  // Flatness becomes cairo's tolerance; zero, negative or NaN values are ignored.
  if (c && flatness > 0) cairo_set_tolerance(c->cairo(), flatness);
}

void CGContextSetLineCap(CGContextRef c, std::int32_t cap) {
  static constexpr cairo_line_cap_t caps[] = {CAIRO_LINE_CAP_BUTT, CAIRO_LINE_CAP_ROUND,
                                              CAIRO_LINE_CAP_SQUARE};
  // Values other than 0, 1 and 2 are ignored.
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
  // Null lengths are taken as an empty list, which turns dashing off.
  if (!lengths) count = 0;
  std::vector<double> dashes(lengths, lengths + count);
  // Lengths that are negative, not numbers, or all zero make no dash: the line is drawn solid
  // (cairo would refuse them and stop drawing for good).
  bool some = false, valid = std::isfinite(phase);
  for (double d : dashes) {
    valid = valid && std::isfinite(d) && d >= 0;
    some = some || d > 0;
  }
  if (!valid || !some) dashes.clear();
  // The phase is dropped when there are no dashes.
  cairo_set_dash(c->cairo(), dashes.data(), static_cast<int>(dashes.size()),
                 dashes.empty() ? 0 : phase);
}

void CGContextSetLineWidth(CGContextRef c, CGFloat width) {
  // Negative and NaN widths are ignored; 0 is accepted.
  if (c && width >= 0) cairo_set_line_width(c->cairo(), width);
}

void CGContextSetMiterLimit(CGContextRef c, CGFloat limit) {
  if (c) cairo_set_miter_limit(c->cairo(), limit);
}

void CGContextSetRenderingIntent(CGContextRef c, std::int32_t intent) {
  // Only recorded in the state.
  if (c) c->state().renderingIntent = intent;
}

std::int32_t CGContextGetRenderingIntent(CGContextRef c) {
  return c ? c->state().renderingIntent : 0;
}

void CGContextSetAllowsAntialiasing(CGContextRef c, bool allow) {
  if (!c) return;
  c->state().allowsAntialiasing = allow;
  // Both flags live in the state; cairo is updated from their combination.
  applyAntialias(c);
}

void CGContextSetShouldAntialias(CGContextRef c, bool antialias) {
  if (!c) return;
  c->state().shouldAntialias = antialias;
  applyAntialias(c);
}

// A shadow in a third of black.
void CGContextSetShadow(CGContextRef c, CGSize offset, CGFloat blur) {
  if (!c) return;
  CGContext::Shadow& s = c->state().shadow;
  // With offset (3, -3) and blur 2 the shadow is on, black at alpha 1/3; an infinite offset turns
  // it off, and a negative or non-finite blur becomes 0.
  s = {offset, blur, {0, 0, 0, 1.0 / 3}, true};
  s.on = finite({offset.width, offset.height});
  if (!std::isfinite(s.blur) || s.blur < 0) s.blur = 0;
}

// No colour turns shadows off.
void CGContextSetShadowWithColor(CGContextRef c, CGSize offset, CGFloat blur, CGColorRef color) {
  if (!c) return;
  CGContextSetShadow(c, offset, blur);
  CGContext::Shadow& s = c->state().shadow;
  // The colour replaces the third of black; the shadow stays off if the offset already turned it
  // off.
  if (color) color->rgba(s.rgba);
  s.on = s.on && color;
}

std::int32_t CGContextGetInterpolationQuality(CGContextRef c) {
  // Kept only in the state; a value of 1 draws images nearest-neighbour.
  return c ? c->state().interpolation : 0;
}

void CGContextSetInterpolationQuality(CGContextRef c, std::int32_t quality) {
  if (c) c->state().interpolation = quality;
}

}  // namespace os::cg
