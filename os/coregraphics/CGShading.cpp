/*
 * Builds colour functions and axial or radial shadings from the caller's routines, and draws a
 * shading by turning it into a cairo gradient. A CGFunction calls the caller's evaluate routine
 * and clamps the results. A CGShading holds a count on its colour space and its function, and
 * pattern samples the function into gradient stops. CGContextDrawShading picks a scale from the
 * CTM and has pattern build the gradient at that scale. It then paints the gradient through the
 * context with the state's alpha.
 */
#include "os/coregraphics/CGShading.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "os/coregraphics/CGContext.h"
#include "os/coregraphics/CGContextDrawing.h"

namespace os::cg {

OS_CG_TYPE_ID(CGFunction)
OS_CG_TYPE_ID(CGShading)

namespace {
// The number of intervals sampled along the domain: 65 stops from 0 to 1 in steps of 1/64.
constexpr int kSamples = 64;
}

CGFunction::CGFunction(void* info, std::vector<CGFloat> domain, std::vector<CGFloat> range,
                       const CGFunctionCallbacks& callbacks)
    : CGObject(CGFunctionGetTypeID()),
      info_(info),
      domain_(std::move(domain)),
      range_(std::move(range)),
      callbacks_(callbacks) {}

CGFunction::~CGFunction() {
  if (callbacks_.releaseInfo) callbacks_.releaseInfo(info_);
}

std::vector<CGFloat> CGFunction::evaluate(CGFloat input) const {
  // One input per domain pair, at least one, and every input gets the same value.
  std::vector<CGFloat> in(std::max<std::size_t>(1, domain_.size() / 2), input);
  std::vector<CGFloat> out(rangeDimension(), 0);
  callbacks_.evaluate(info_, in.data(), out.data());
  // Each output is held to its range pair, whichever order the pair is in. A pair (1, 0) holds 1.4
  // to 1.
  for (std::size_t i = 0; i < out.size(); ++i)
    out[i] = std::clamp(out[i], std::min(range_[2 * i], range_[2 * i + 1]),
                        std::max(range_[2 * i], range_[2 * i + 1]));
  return out;
}

CGShading::CGShading(CGColorSpaceRef space, CGFunctionRef function, CGPoint start,
                     CGFloat startRadius, CGPoint end, CGFloat endRadius, bool radial,
                     bool extendStart, bool extendEnd)
    : CGObject(CGShadingGetTypeID()),
      space_(space),
      function_(function),
      start_(start),
      end_(end),
      startRadius_(startRadius),
      endRadius_(endRadius),
      radial_(radial),
      extendStart_(extendStart),
      extendEnd_(extendEnd) {
  // The shading keeps a count on both for its life. The create functions turn away nulls, so both
  // pointers are set here.
  space_->retain();
  function_->retain();
}

CGShading::~CGShading() {
  space_->release();
  function_->release();
}

cairo_pattern_t* CGShading::pattern(double scale) const {
  const double x0 = start_.x * scale, y0 = start_.y * scale, x1 = end_.x * scale,
               y1 = end_.y * scale;
  cairo_pattern_t* p = radial_ ? cairo_pattern_create_radial(x0, y0, startRadius_ * scale, x1, y1,
                                                             endRadius_ * scale)
                               : cairo_pattern_create_linear(x0, y0, x1, y1);
  const auto& domain = function_->domain();
  // The first domain pair spans the samples, or 0 to 1 when there is none. With domain (0, 2),
  // stop 32 sits at f = 0.5 and evaluates the function at 1.0.
  const double t0 = domain.size() >= 2 ? domain[0] : 0, t1 = domain.size() >= 2 ? domain[1] : 1;
  const std::size_t colours = space_->componentCount();
  for (int i = 0; i <= kSamples; ++i) {
    const double f = static_cast<double>(i) / kSamples;
    const std::vector<CGFloat> out = function_->evaluate(static_cast<CGFloat>(t0 + f * (t1 - t0)));
    // An output the function does not supply reads as 0.
    const auto at = [&](std::size_t k) { return k < out.size() ? out[k] : 0.0; };
    // A component after the colour components is the alpha; without one, the stop is opaque.
    const double alpha = out.size() > colours ? at(colours) : 1.0;
    // A single component is grey, copied to red, green and blue. Otherwise the first three
    // components are taken as red, green and blue.
    if (colours == 1)
      cairo_pattern_add_color_stop_rgba(p, f, at(0), at(0), at(0), alpha);
    else
      cairo_pattern_add_color_stop_rgba(p, f, at(0), at(1), at(2), alpha);
  }
  // cairo extends both ends or neither; one asked end is enough to extend.
  cairo_pattern_set_extend(p, extendStart_ || extendEnd_ ? CAIRO_EXTEND_PAD : CAIRO_EXTEND_NONE);
  return p;
}

CGFunctionRef CGFunctionCreate(void* info, std::size_t domainDimension, const CGFloat* domain,
                               std::size_t rangeDimension, const CGFloat* range,
                               const CGFunctionCallbacks* callbacks) {
  // Each dimension needs its array of pairs, and 2·dimension values are copied from each array.
  if (!callbacks || !callbacks->evaluate || domainDimension == 0 || !domain ||
      rangeDimension == 0 || !range)
    return nullptr;
  return new CGFunction(info, std::vector<CGFloat>(domain, domain + 2 * domainDimension),
                        std::vector<CGFloat>(range, range + 2 * rangeDimension), *callbacks);
}

void CGFunctionSetInfoOwner(CGFunctionRef function, std::shared_ptr<const void> owner) {
  // Ignored for a null function.
  if (function) function->setInfoOwner(std::move(owner));
}

CGShadingRef CGShadingCreateAxial(CGColorSpaceRef space, CGPoint start, CGPoint end,
                                  CGFunctionRef function, bool extendStart, bool extendEnd) {
  // Null without a space or a function, or for a colour space with no components.
  if (!space || !function || space->componentCount() == 0) return nullptr;
  // An axial shading is the same layout with both radii zero and radial off.
  return new CGShading(space, function, start, 0, end, 0, false, extendStart, extendEnd);
}

CGShadingRef CGShadingCreateRadial(CGColorSpaceRef space, CGPoint start, CGFloat startRadius,
                                   CGPoint end, CGFloat endRadius, CGFunctionRef function,
                                   bool extendStart, bool extendEnd) {
  if (!space || !function || space->componentCount() == 0) return nullptr;
  return new CGShading(space, function, start, startRadius, end, endRadius, true, extendStart,
                       extendEnd);
}

void CGContextDrawShading(CGContextRef c, CGShadingRef shading) {
  if (!c || !shading) return;
  cairo_t* cr = c->cairo();
  // The shading is laid out at about the device's scale: cairo maps each device pixel into
  // the pattern's space, and could not under a CTM that shrinks the user space a
  // thousandfold or more (it would stop drawing for good).
  cairo_matrix_t ctm;
  cairo_get_matrix(cr, &ctm);
  // The scale is the square root of the CTM's area factor. A CTM that scales by 2 each way has
  // determinant 4, which gives 2.
  const double scale = std::sqrt(std::fabs(ctm.xx * ctm.yy - ctm.yx * ctm.xy));
  cairo_matrix_t toPattern;
  // The pattern matrix maps user space into pattern space. Scaling it by scale matches the
  // geometry that pattern(scale) multiplied, so at scale 2 the user point (1, 1) lands on the
  // pattern's (2, 2).
  cairo_matrix_init_scale(&toPattern, scale, scale);
  // Nor under a CTM that leaves cairo no reach into the pattern's space anywhere it may paint.
  cairo_matrix_t fromPattern{1 / scale, 0, 0, 1 / scale, 0, 0};
  if (!drawing::acceptable(cr, fromPattern)) return;
  // fromPattern now maps pattern space all the way to device space.
  cairo_matrix_multiply(&fromPattern, &fromPattern, &ctm);
  const double w = cairo_image_surface_get_width(c->surface()),
               h = cairo_image_surface_get_height(c->surface());
  // Each of the surface's four corners is checked, and any corner that fails leaves the shading
  // undrawn.
  for (const auto& [x, y] : {std::pair{0.0, 0.0}, {w, 0.0}, {0.0, h}, {w, h}})
    if (!drawing::sampleable(fromPattern, x, y)) return;
  cairo_pattern_t* p = shading->pattern(scale);
  cairo_pattern_set_matrix(p, &toPattern);
  // A shading cairo refuses (a negative radius, a scale it cannot invert) draws nothing rather
  // than stop the context.
  if (cairo_pattern_status(p) != CAIRO_STATUS_SUCCESS) return cairo_pattern_destroy(p);
  c->paint([&] {
    // The save and restore keep the shading from staying on as the context's source.
    cairo_save(cr);
    cairo_set_source(cr, p);
    cairo_paint_with_alpha(cr, c->state().alpha);
    cairo_restore(cr);
  });
  // The pattern is destroyed only after paint has run the drawing.
  cairo_pattern_destroy(p);
}

}  // namespace os::cg
