#include "os/coregraphics/CGContext.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include <QList>
#include <QPainterPath>
#include <QPainterPathStroker>

#include "os/coregraphics/CGFont.h"

namespace os::cg {

OS_CG_TYPE_ID(CGContext)

namespace {

bool finite(std::initializer_list<double> values) {
  for (double v : values)
    if (!std::isfinite(v)) return false;
  return true;
}

// A rectangle with an area and finite corners: the only kind that scales something into it.
bool drawable(CGRect r) {
  return finite({r.origin.x, r.origin.y, r.size.width, r.size.height}) && r.size.width != 0 &&
         r.size.height != 0;
}

// Whether cairo's CTM may become current * t: finite, with a determinant that is a normal
// number and an inverse that is finite. cairo refuses a singular CTM and stops drawing for good;
// one that is nearly so breaks its later arithmetic alike.
bool acceptable(cairo_t* cr, const cairo_matrix_t& t) {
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
    source.patternComponents.assign(components, components + pattern->componentCount());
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
  // A tile is at most the size of a large picture; a step that is not a number is one pixel.
  const auto tileSide = [](double step) {
    return std::isfinite(step) ? static_cast<int>(std::clamp(std::ceil(step), 1.0, 4096.0)) : 1;
  };
  const int w = tileSide(p->xStep()), h = tileSide(p->yStep());
  cairo_surface_t* tile = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  auto* tileContext = new CGContext(tile);
  if (!p->coloured() && source.patternComponents.size() == p->componentCount()) {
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
  // The tile's pixels run down from its top while its routine drew upwards from the bounds'
  // origin; that origin follows the pattern's matrix and phase in the context's base space.
  cairo_matrix_t m;
  cairo_matrix_init(&m, 1, 0, 0, -1, p->bounds().origin.x, p->bounds().origin.y + h);
  const CGAffineTransform t = p->matrix();
  const CGSize phase = c.state().patternPhase;
  const cairo_matrix_t placed{t.a, t.b, t.c, t.d, t.tx + phase.width, t.ty + phase.height};
  cairo_matrix_multiply(&m, &m, &placed);
  cairo_matrix_t flip = c.deviceFlip();
  cairo_matrix_multiply(&m, &m, &flip);
  cairo_matrix_t current;
  cairo_get_matrix(c.cairo(), &current);
  cairo_matrix_invert(&current);
  cairo_matrix_multiply(&m, &m, &current);
  // A singular pattern matrix would put cairo in an error state it never leaves: such a
  // pattern paints nothing.
  if (cairo_matrix_invert(&m) != CAIRO_STATUS_SUCCESS ||
      !finite({m.xx, m.yx, m.xy, m.yy, m.x0, m.y0})) {
    cairo_pattern_destroy(pattern);
    return cairo_pattern_create_rgba(0, 0, 0, 0);
  }
  cairo_pattern_set_matrix(pattern, &m);
  return pattern;
}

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

void fill(CGContextRef c, cairo_fill_rule_t rule) {
  c->paint([&] { fillNow(c, rule, false); });
}

void stroke(CGContextRef c) {
  c->paint([&] { strokeNow(c); });
}

void fillAndStroke(CGContextRef c, cairo_fill_rule_t rule) {
  c->paint([&] {
    fillNow(c, rule, true);
    strokeNow(c);
  });
}

// cairo keeps device coordinates in 24 integer bits: a curve larger than that cannot be drawn,
// and cutting its arc to the flatness would take longer than anyone waits.
constexpr double kMaxDeviceExtent = 1 << 23;

// An ellipse without an area, or too large for cairo's coordinates, adds nothing.
void ellipse(cairo_t* cr, CGRect r) {
  if (!drawable(r)) return;
  double ax = r.size.width, ay = 0, bx = 0, by = r.size.height;
  cairo_user_to_device_distance(cr, &ax, &ay);
  cairo_user_to_device_distance(cr, &bx, &by);
  if (!(std::hypot(ax, ay) < kMaxDeviceExtent) || !(std::hypot(bx, by) < kMaxDeviceExtent)) return;
  const cairo_matrix_t unitCircle{r.size.width / 2,
                                  0,
                                  0,
                                  r.size.height / 2,
                                  r.origin.x + r.size.width / 2,
                                  r.origin.y + r.size.height / 2};
  if (!acceptable(cr, unitCircle)) return;
  cairo_save(cr);
  cairo_transform(cr, &unitCircle);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_close_path(cr);
  cairo_restore(cr);
}

// Whether a circle is one cairo can hold: its centre and radius finite, and both within its
// device coordinates.
bool arcFits(cairo_t* cr, double x, double y, double radius) {
  if (!finite({x, y, radius})) return false;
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
  double sweep = end - start;
  if (!std::isfinite(sweep)) sweep = end > start ? kTurn : -kTurn;
  const bool forwards = clockwise ? sweep <= 0 : sweep >= 0;
  if (!forwards)
    sweep = std::fmod(sweep, kTurn);  // cairo goes the other way round by less than a turn
  else if (std::fabs(sweep) > 2 * kTurn)
    sweep = std::copysign(kTurn + std::fmod(std::fabs(sweep), kTurn), sweep);
  const double from = std::remainder(start, kTurn);
  (clockwise ? cairo_arc_negative : cairo_arc)(cr, x, y, radius, from, from + sweep);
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

void transform(CGContextRef c, const cairo_matrix_t& t) {
  if (acceptable(c->cairo(), t)) cairo_transform(c->cairo(), &t);
}

bool validUtf8(const std::string& text) {
  std::size_t i = 0;
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  while (i < text.size()) {
    const unsigned char b = byte(i);
    std::size_t n;
    std::uint32_t cp;
    if (b < 0x80) {
      ++i;
      continue;
    } else if ((b & 0xE0) == 0xC0) {
      n = 1, cp = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
      n = 2, cp = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
      n = 3, cp = b & 0x07;
    } else {
      return false;
    }
    if (i + n >= text.size()) return false;
    for (std::size_t k = 1; k <= n; ++k) {
      if ((byte(i + k) & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    static constexpr std::uint32_t least[] = {0, 0x80, 0x800, 0x10000};
    if (cp < least[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += n + 1;
  }
  return true;
}

// Three passes of a box blur of radius r along lines of n samples, step apart.
void boxBlur(unsigned char* line, int n, int step, int r, std::vector<int>& scratch) {
  if (r <= 0 || n <= 0) return;
  scratch.resize(static_cast<std::size_t>(n));
  const int width = 2 * r + 1;
  for (int pass = 0; pass < 3; ++pass) {
    for (int i = 0; i < n; ++i) scratch[static_cast<std::size_t>(i)] = line[i * step];
    int sum = 0;
    for (int i = -r; i <= r; ++i)
      if (i >= 0 && i < n) sum += scratch[static_cast<std::size_t>(i)];
    for (int i = 0; i < n; ++i) {
      line[i * step] = static_cast<unsigned char>((sum + width / 2) / width);
      const int out = i - r, in = i + r + 1;
      if (out >= 0) sum -= scratch[static_cast<std::size_t>(out)];
      if (in < n) sum += scratch[static_cast<std::size_t>(in)];
    }
  }
}

// Blurs an A8 surface in place, close to a Gaussian whose standard deviation is half of blur.
void blurAlpha(cairo_surface_t* a8, double blur) {
  const double sigma = std::min(blur, 512.0) / 2;
  const int r = static_cast<int>(std::lround((std::sqrt(4 * sigma * sigma + 1) - 1) / 2));
  if (r <= 0) return;
  cairo_surface_flush(a8);
  unsigned char* data = cairo_image_surface_get_data(a8);
  const int w = cairo_image_surface_get_width(a8), h = cairo_image_surface_get_height(a8);
  const int stride = cairo_image_surface_get_stride(a8);
  std::vector<int> scratch;
  for (int y = 0; y < h; ++y) boxBlur(data + y * stride, w, 1, r, scratch);
  for (int x = 0; x < w; ++x) boxBlur(data + x, h, stride, r, scratch);
  cairo_surface_mark_dirty(a8);
}

cairo_surface_t* a8Like(cairo_surface_t* surface) {
  return cairo_image_surface_create(CAIRO_FORMAT_A8, cairo_image_surface_get_width(surface),
                                    cairo_image_surface_get_height(surface));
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
  states_.back().layer = false;
  retainState(states_.back());
}

bool CGContext::popState() {
  if (states_.size() < 2 || states_.back().layer) return false;
  releaseState(states_.back());
  states_.pop_back();
  cairo_restore(cr_);
  return true;
}

bool CGContext::inLayer() const {
  return std::any_of(states_.begin(), states_.end(), [](const State& s) { return s.layer; });
}

CGContext::Drawing::Drawing(CGContext& context) : context_(context) {
  if (context_.drawing_++ == 0) cairo_surface_mark_dirty(context_.surface_);
}

CGContext::Drawing::~Drawing() {
  if (--context_.drawing_ > 0) return;
  // Inside a transparency layer drawing goes into the layer, not yet into the pixels.
  if (context_.inLayer())
    cairo_surface_flush(context_.surface_);
  else
    context_.syncBitmap();
}

void CGContext::paint(const std::function<void()>& op) {
  const Drawing drawing(*this);
  const State& s = state();
  const Shadow& shadow = s.shadow;
  const bool shadowed = shadow.on && shadow.rgba[3] * s.alpha > 0;
  if (!shadowed && !s.clipMask) return op();
  cairo_t* cr = cr_;
  // What op draws, alone. A shape outside the clip may still cast its shadow into it.
  cairo_save(cr);
  if (shadowed) cairo_reset_clip(cr);
  cairo_push_group(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  op();
  cairo_pattern_t* shape = cairo_pop_group(cr);
  cairo_restore(cr);

  // Composed in device pixels, through the clip, with the context's blend mode.
  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_matrix_t identity;
  cairo_matrix_init_identity(&identity);
  cairo_pattern_set_matrix(shape, &identity);
  if (s.clipMask) {
    cairo_push_group(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  }
  if (shadowed) {
    cairo_surface_t* coverage = a8Like(surface_);
    cairo_t* a = cairo_create(coverage);
    cairo_set_source(a, shape);
    cairo_paint(a);
    cairo_destroy(a);
    blurAlpha(coverage, shadow.blur);
    cairo_set_source_rgba(cr, shadow.rgba[0], shadow.rgba[1], shadow.rgba[2],
                          shadow.rgba[3] * s.alpha);
    cairo_mask_surface(cr, coverage, shadow.offset.width, -shadow.offset.height);
    cairo_surface_destroy(coverage);
  }
  cairo_set_source(cr, shape);
  cairo_paint(cr);
  if (s.clipMask) {
    cairo_pop_group_to_source(cr);
    cairo_mask_surface(cr, s.clipMask.get(), 0, 0);
  }
  cairo_restore(cr);
  cairo_pattern_destroy(shape);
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
  if (cairo_has_current_point(cr)) cairo_get_current_point(cr, &x0, &y0);
  const double ax = x0 - x1, ay = y0 - y1, bx = x2 - x1, by = y2 - y1;
  const double la = std::hypot(ax, ay), lb = std::hypot(bx, by);
  const double cross = ax * by - ay * bx;
  if (!finite({x2, y2, radius, la, lb, cross}) || la == 0 || lb == 0 || radius <= 0 ||
      std::fabs(cross) < 1e-12) {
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
  if (!finite({t0x, t0y, t1x, t1y, cx, cy}) || !arcFits(cr, cx, cy, radius)) {
    cairo_line_to(cr, x1, y1);
    return;
  }
  const double a0 = std::atan2(t0y - cy, t0x - cx), a1 = std::atan2(t1y - cy, t1x - cx);
  cairo_line_to(cr, t0x, t0y);
  arc(cr, cx, cy, radius, a0, a1, cross > 0);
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

// Inside a layer, drawing starts with full alpha, no shadow and no mask; the layer as a whole
// is composed with those of the state it began in.
void CGContextBeginTransparencyLayer(CGContextRef c, const void*) {
  if (!c) return;
  c->pushState();
  CGContext::State& s = c->state();
  s.layer = true;
  s.alpha = 1;
  s.shadow.on = false;
  s.clipMask.reset();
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
  cairo_pattern_t* layer = cairo_pop_group(cr);
  c->state().layer = false;
  c->popState();
  c->paint([&] {
    cairo_set_source(cr, layer);
    cairo_paint_with_alpha(cr, c->state().alpha);
  });
  cairo_pattern_destroy(layer);
}

void CGContextClearRect(CGContextRef c, CGRect r) {
  if (!c) return;
  const CGContext::Drawing drawing(*c);
  cairo_t* cr = c->cairo();
  cairo_save(cr);
  cairo_new_path(cr);
  cairo_rectangle(cr, r.origin.x, r.origin.y, r.size.width, r.size.height);
  if (cairo_surface_t* mask = c->state().clipMask.get()) {
    // Only as much is cleared as the mask lets through.
    cairo_clip(cr);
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

CGRect CGContextGetClipBoundingBox(CGContextRef c) {
  if (!c) return CGRectNull;
  double x0, y0, x1, y1;
  cairo_clip_extents(c->cairo(), &x0, &y0, &x1, &y1);
  return rectOf(x0, y0, x1, y1);
}

// The mask stretched over rect gives every later drawing its coverage: an image mask where it
// would paint, a grey image by its grey (white lets everything through); outside rect nothing
// is drawn.
void CGContextClipToMask(CGContextRef c, CGRect rect, CGImageRef mask) {
  if (!c || !mask) return;
  CGContextClipToRect(c, rect);
  const CGImageFormat& f = mask->format();
  if (!drawable(rect) || f.width == 0 || f.height == 0) return;
  cairo_surface_t* source = mask->surface();
  cairo_surface_t* shown = nullptr;
  if (!f.isMask) {
    // The grey of each pixel (over transparent black) as coverage.
    cairo_surface_flush(source);
    const int w = cairo_image_surface_get_width(source), h = cairo_image_surface_get_height(source);
    shown = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
    const unsigned char* in = cairo_image_surface_get_data(source);
    unsigned char* out = cairo_image_surface_get_data(shown);
    const int inStride = cairo_image_surface_get_stride(source);
    const int outStride = cairo_image_surface_get_stride(shown);
    for (int y = 0; y < h; ++y) {
      const auto* row = reinterpret_cast<const std::uint32_t*>(in + y * inStride);
      for (int x = 0; x < w; ++x) {
        const std::uint32_t p = row[x];
        out[y * outStride + x] = static_cast<unsigned char>(std::lround(
            0.299 * ((p >> 16) & 0xFF) + 0.587 * ((p >> 8) & 0xFF) + 0.114 * (p & 0xFF)));
      }
    }
    cairo_surface_mark_dirty(shown);
    source = shown;
  }
  cairo_surface_t* coverage = a8Like(c->surface());
  cairo_t* m = cairo_create(coverage);
  cairo_matrix_t ctm;
  cairo_get_matrix(c->cairo(), &ctm);
  cairo_set_matrix(m, &ctm);
  cairo_translate(m, rect.origin.x, rect.origin.y + rect.size.height);
  cairo_scale(m, rect.size.width / f.width, -rect.size.height / f.height);
  cairo_rectangle(m, 0, 0, f.width, f.height);
  cairo_clip(m);
  cairo_set_source_surface(m, source, 0, 0);
  cairo_pattern_set_extend(cairo_get_source(m), CAIRO_EXTEND_PAD);
  cairo_paint(m);
  if (cairo_surface_t* before = c->state().clipMask.get()) {
    cairo_identity_matrix(m);
    cairo_reset_clip(m);
    cairo_set_operator(m, CAIRO_OPERATOR_DEST_IN);
    cairo_set_source_surface(m, before, 0, 0);
    cairo_paint(m);
  }
  cairo_destroy(m);
  if (shown) cairo_surface_destroy(shown);
  c->state().clipMask.reset(coverage, &cairo_surface_destroy);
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
  if (c) transform(c, {t.a, t.b, t.c, t.d, t.tx, t.ty});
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
  if (!c || !image || !drawable(r) || image->format().width == 0 || image->format().height == 0)
    return;
  const double w = static_cast<double>(image->format().width);
  const double h = static_cast<double>(image->format().height);
  // The image's first row is its top: it lands at the rectangle's upper edge in user space.
  const cairo_matrix_t placed{r.size.width / w,   0,          0,
                              -r.size.height / h, r.origin.x, r.origin.y + r.size.height};
  // An image too small to place under the CTM covers nothing.
  if (!acceptable(c->cairo(), placed)) return;
  c->paint([&] {
    cairo_t* cr = c->cairo();
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_transform(cr, &placed);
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
  });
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
      return fillAndStroke(c, CAIRO_FILL_RULE_WINDING);
    case kCGPathEOFillStroke:
      return fillAndStroke(c, CAIRO_FILL_RULE_EVEN_ODD);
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

// The outline of what stroking the path would cover, with the context's line width, caps,
// joins, miter limit and dash, as a path to fill with the winding rule.
void CGContextReplacePathWithStrokedPath(CGContextRef c) {
  if (!c) return;
  cairo_t* cr = c->cairo();
  cairo_path_t* path = cairo_copy_path(cr);
  QPainterPath outline;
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
  cairo_new_path(cr);
  const double width = cairo_get_line_width(cr);
  if (outline.isEmpty() || !(width > 0)) return;

  QPainterPathStroker stroker;
  stroker.setWidth(width);
  static constexpr Qt::PenCapStyle caps[] = {Qt::FlatCap, Qt::RoundCap, Qt::SquareCap};
  static constexpr Qt::PenJoinStyle joins[] = {Qt::SvgMiterJoin, Qt::RoundJoin, Qt::BevelJoin};
  stroker.setCapStyle(caps[cairo_get_line_cap(cr)]);
  stroker.setJoinStyle(joins[cairo_get_line_join(cr)]);
  // Qt measures the miter from the join point in line widths, half the ratio used here.
  stroker.setMiterLimit(cairo_get_miter_limit(cr) / 2);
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

// A restore without a save, or of a state a transparency layer began, does nothing.
void CGContextRestoreGState(CGContextRef c) {
  if (c && c->popState()) applyAntialias(c);
}

void CGContextSaveGState(CGContextRef c) {
  if (c) c->pushState();
}

void CGContextRotateCTM(CGContextRef c, CGFloat angle) {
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
  // Lengths that are negative, not numbers, or all zero make no dash: the line is drawn solid
  // (cairo would refuse them and stop drawing for good).
  bool some = false, valid = std::isfinite(phase);
  for (double d : dashes) {
    valid = valid && std::isfinite(d) && d >= 0;
    some = some || d > 0;
  }
  if (!valid || !some) dashes.clear();
  cairo_set_dash(c->cairo(), dashes.data(), static_cast<int>(dashes.size()),
                 dashes.empty() ? 0 : phase);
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

void CGContextSetRenderingIntent(CGContextRef c, std::int32_t intent) {
  if (c) c->state().renderingIntent = intent;
}

std::int32_t CGContextGetRenderingIntent(CGContextRef c) {
  return c ? c->state().renderingIntent : 0;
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

// A shadow in a third of black.
void CGContextSetShadow(CGContextRef c, CGSize offset, CGFloat blur) {
  if (!c) return;
  CGContext::Shadow& s = c->state().shadow;
  s = {offset, blur, {0, 0, 0, 1.0 / 3}, true};
  s.on = finite({offset.width, offset.height});
  if (!std::isfinite(s.blur) || s.blur < 0) s.blur = 0;
}

// No colour turns shadows off.
void CGContextSetShadowWithColor(CGContextRef c, CGSize offset, CGFloat blur, CGColorRef color) {
  if (!c) return;
  CGContextSetShadow(c, offset, blur);
  CGContext::Shadow& s = c->state().shadow;
  if (color) color->rgba(s.rgba);
  s.on = s.on && color;
}

// Smoothed glyphs are drawn with the LCD's three coloured stripes a pixel; otherwise in grey.
void CGContextSetShouldSmoothFonts(CGContextRef c, bool smooth) {
  if (c) c->state().smoothFonts = smooth;
}

// Text that is not UTF-8, or at a size the font cannot take (zero, or too large for FreeType
// under the CTM), draws nothing.
void CGContextShowText(CGContextRef c, const char* bytes, std::size_t length) {
  if (!c || !bytes || length == 0 || !c->state().font) return;
  const std::string text(bytes, length);
  const double size = c->state().fontSize;
  if (!validUtf8(text) || size == 0 || !std::isfinite(size)) return;
  const CGContext::State& s = c->state();
  cairo_font_options_t* options = cairo_font_options_create();
  if (!s.allowsAntialiasing || !s.shouldAntialias) {
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_NONE);
  } else if (s.smoothFonts) {
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_SUBPIXEL);
    cairo_font_options_set_subpixel_order(options, CAIRO_SUBPIXEL_ORDER_RGB);
  } else {
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  }
  // Glyphs are drawn upright in a user space whose y runs upwards.
  cairo_matrix_t fontMatrix, ctm;
  cairo_matrix_init(&fontMatrix, size, 0, 0, -size, 0, 0);
  cairo_t* cr = c->cairo();
  cairo_get_matrix(cr, &ctm);
  cairo_scaled_font_t* scaled = s.font->scaledFont(fontMatrix, ctm, options);
  cairo_font_options_destroy(options);
  if (!scaled) return;
  c->paint([&] {
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_set_scaled_font(cr, scaled);
    c->useSource(c->state().fill);
    CGPoint& at = c->textPosition();
    cairo_move_to(cr, at.x, at.y);
    cairo_show_text(cr, text.c_str());
    double x, y;
    cairo_get_current_point(cr, &x, &y);
    at = {static_cast<CGFloat>(x), static_cast<CGFloat>(y)};
    cairo_restore(cr);
  });
  cairo_scaled_font_destroy(scaled);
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
