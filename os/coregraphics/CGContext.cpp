#include "os/coregraphics/CGContext.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "os/coregraphics/CGContextDrawing.h"
#include "os/coregraphics/CGFont.h"

namespace os::cg {

OS_CG_TYPE_ID(CGContext)

using namespace drawing;

namespace {

// The CTM that makes cairo's top-down device space Core Graphics' bottom-up one.
cairo_matrix_t flipFor(cairo_surface_t* surface) {
  cairo_matrix_t m;
  cairo_matrix_init(&m, 1, 0, 0, -1, 0, cairo_image_surface_get_height(surface));
  return m;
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

// The patterns whose tiles this thread is drawing: a tile that fills with its own pattern,
// directly or through others, would draw tiles inside tiles until the stack ran out.
thread_local std::vector<const CGPattern*> tilesInProgress;

cairo_pattern_t* paintsNothing() {
  return cairo_pattern_create_rgba(0, 0, 0, 0);
}

// One tile of a pattern, drawn by the caller's routine, as a repeating cairo source. A pattern
// drawn inside its own tile, or one cairo cannot sample where it lands, paints nothing.
cairo_pattern_t* tilePattern(CGContext& c, const CGContext::Source& source) {
  CGPatternRef p = source.pattern;
  if (std::find(tilesInProgress.begin(), tilesInProgress.end(), p) != tilesInProgress.end())
    return paintsNothing();
  // A tile is at most the size of a large picture; a step that is not a number is one pixel.
  const auto tileSide = [](double step) {
    return std::isfinite(step) ? static_cast<int>(std::clamp(std::ceil(step), 1.0, 4096.0)) : 1;
  };
  const int w = tileSide(p->xStep()), h = tileSide(p->yStep());
  // The tile's pixels run down from its top while its routine drew upwards from the bounds'
  // origin; that origin follows the pattern's matrix and phase in the context's base space.
  cairo_matrix_t toDevice;
  cairo_matrix_init(&toDevice, 1, 0, 0, -1, p->bounds().origin.x, p->bounds().origin.y + h);
  const CGAffineTransform t = p->matrix();
  const CGSize phase = c.state().patternPhase;
  const cairo_matrix_t placed{t.a, t.b, t.c, t.d, t.tx + phase.width, t.ty + phase.height};
  cairo_matrix_multiply(&toDevice, &toDevice, &placed);
  const cairo_matrix_t flip = c.deviceFlip();
  cairo_matrix_multiply(&toDevice, &toDevice, &flip);
  // The tile repeats: where the device's origin falls in it matters only up to whole tiles.
  cairo_matrix_t fromDevice = toDevice;
  if (cairo_matrix_invert(&fromDevice) != CAIRO_STATUS_SUCCESS) return paintsNothing();
  fromDevice.x0 = std::fmod(fromDevice.x0, w);
  fromDevice.y0 = std::fmod(fromDevice.y0, h);
  toDevice = fromDevice;
  if (cairo_matrix_invert(&toDevice) != CAIRO_STATUS_SUCCESS || !sampleable(toDevice, 0, 0))
    return paintsNothing();

  using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
  const Surface tile(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h), &cairo_surface_destroy);
  {
    const auto release = [](CGContext* context) { context->release(); };
    const std::unique_ptr<CGContext, decltype(release)> tileContext(new CGContext(tile.get()),
                                                                    release);
    if (!p->coloured() && source.patternComponents.size() == p->componentCount()) {
      const auto& k = source.patternComponents;
      CGContextSetRGBFillColor(tileContext.get(), k[0], k[1], k[2], k[3]);
      CGContextSetRGBStrokeColor(tileContext.get(), k[0], k[1], k[2], k[3]);
    }
    CGContextTranslateCTM(tileContext.get(), -p->bounds().origin.x, -p->bounds().origin.y);
    tilesInProgress.push_back(p);
    struct Done {
      ~Done() { tilesInProgress.pop_back(); }
    } done;
    p->callbacks().drawPattern(p->info(), tileContext.get());
  }
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(tile.get());
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
  // cairo's pattern matrix runs from user space to the tile.
  cairo_matrix_t current;
  cairo_get_matrix(c.cairo(), &current);
  cairo_matrix_t m;
  cairo_matrix_multiply(&m, &current, &fromDevice);
  if (!finite({m.xx, m.yx, m.xy, m.yy, m.x0, m.y0})) {
    cairo_pattern_destroy(pattern);
    return paintsNothing();
  }
  cairo_pattern_set_matrix(pattern, &m);
  return pattern;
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

// The radius of each of the three box passes that come close to a Gaussian whose standard
// deviation is half of blur; what they spread reaches three radii.
int blurRadius(double blur) {
  const double sigma = std::min(blur, 512.0) / 2;
  return static_cast<int>(std::lround((std::sqrt(4 * sigma * sigma + 1) - 1) / 2));
}

// Blurs an A8 surface in place by three box passes of radius r.
void blurAlpha(cairo_surface_t* a8, int r) {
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

using Box = CGContext::Box;

Box unite(const Box& a, const Box& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

Box intersect(const Box& a, const Box& b) {
  return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

// Grown by d on every side and out to whole pixels.
Box grown(const Box& b, double d) {
  return {std::floor(b.x0 - d), std::floor(b.y0 - d), std::ceil(b.x1 + d), std::ceil(b.y1 + d)};
}

// The device bounds of a rectangle of user space under cr's CTM; null when not finite.
bool deviceBounds(cairo_t* cr, double x0, double y0, double x1, double y1, Box& out) {
  double xs[4] = {x0, x1, x0, x1}, ys[4] = {y0, y0, y1, y1};
  for (int i = 0; i < 4; ++i) cairo_user_to_device(cr, &xs[i], &ys[i]);
  out = {*std::min_element(xs, xs + 4), *std::min_element(ys, ys + 4),
         *std::max_element(xs, xs + 4), *std::max_element(ys, ys + 4)};
  return finite({out.x0, out.y0, out.x1, out.y1});
}

// Whether an operator leaves the target as it is where the source is transparent and where
// nothing covers it: then an operation changes no pixel outside what it draws.
bool keepsOutside(cairo_operator_t op) {
  switch (op) {
    case CAIRO_OPERATOR_CLEAR:
    case CAIRO_OPERATOR_SOURCE:
    case CAIRO_OPERATOR_IN:
    case CAIRO_OPERATOR_OUT:
    case CAIRO_OPERATOR_DEST_IN:
    case CAIRO_OPERATOR_DEST_ATOP:
      return false;
    default:
      return true;
  }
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
  if (context_.drawing_++ > 0) return;
  cairo_surface_mark_dirty(context_.surface_);
  context_.reach_ = {};
  context_.reachKnown_ = context_.reachAll_ = false;
}

CGContext::Drawing::~Drawing() {
  if (--context_.drawing_ > 0) return;
  CGContext& c = context_;
  const Box reached = c.reachKnown_ && !c.reachAll_ ? grown(c.reach_, 1) : c.surfaceBox();
  c.changed_ = unite(c.changed_, intersect(reached, c.surfaceBox()));
  // Inside a transparency layer drawing goes into the layer, not yet into the pixels.
  if (c.inLayer())
    cairo_surface_flush(c.surface_);
  else
    c.syncBitmap();
}

CGContext::Box CGContext::surfaceBox() const {
  return {0, 0, static_cast<double>(cairo_image_surface_get_width(surface_)),
          static_cast<double>(cairo_image_surface_get_height(surface_))};
}

CGContext::Box CGContext::clipBox() const {
  double x0, y0, x1, y1;
  cairo_clip_extents(cr_, &x0, &y0, &x1, &y1);
  Box b;
  return deviceBounds(cr_, x0, y0, x1, y1, b) ? intersect(grown(b, 1), surfaceBox()) : surfaceBox();
}

void CGContext::mayCover(double x0, double y0, double x1, double y1, double pad) {
  // Told from inside a scope of someone else's, it tells nothing of what that scope draws.
  if (drawing_ != 1) reachAll_ = true;
  Box b;
  if (!deviceBounds(cr_, x0, y0, x1, y1, b)) b = surfaceBox();
  reach_ = unite(reach_, grown(intersect(b, grown(surfaceBox(), pad)), pad));
  reachKnown_ = true;
}

void CGContext::paint(const std::function<void()>& op, const Cover* cover) {
  // Inside a scope of someone else's, that scope may draw anywhere.
  const bool outermost = drawing_ == 0;
  const Drawing drawing(*this);
  if (!outermost) reachAll_ = true;
  if (cover) mayCover(cover->x0, cover->y0, cover->x1, cover->y1, cover->pad);
  const State& s = state();
  const Shadow& shadow = s.shadow;
  const bool shadowed = shadow.on && shadow.rgba[3] * s.alpha > 0;
  const Box clip = clipBox();
  // What op may change, through the clip: all of it under an operator that reaches past what is
  // drawn.
  const auto settle = [&](const Box& shadowReach) {
    const Box shape = reachKnown_ ? reach_ : surfaceBox();
    const Box all = keepsOutside(cairo_get_operator(cr_)) ? unite(shape, shadowReach) : clip;
    reach_ = intersect(all, clip);
    reachKnown_ = true;
  };
  if (!shadowed && !s.clipMask) {
    try {
      op();
    } catch (...) {
      reachAll_ = true;  // it may have drawn part of what it meant to
      throw;
    }
    return settle({});
  }
  cairo_t* cr = cr_;
  // What op draws, alone. A shape outside the clip may still cast its shadow into it.
  cairo_save(cr);
  if (shadowed) cairo_reset_clip(cr);
  if (reachKnown_) {
    // The group holds only what op may cover.
    cairo_path_t* path = cairo_copy_path(cr);
    cairo_matrix_t user;
    cairo_get_matrix(cr, &user);
    cairo_identity_matrix(cr);
    cairo_new_path(cr);
    const Box shapeBox = intersect(reach_, surfaceBox());
    cairo_rectangle(cr, shapeBox.x0, shapeBox.y0, std::max(shapeBox.x1 - shapeBox.x0, 0.0),
                    std::max(shapeBox.y1 - shapeBox.y0, 0.0));
    cairo_clip(cr);
    cairo_set_matrix(cr, &user);
    cairo_append_path(cr, path);
    cairo_path_destroy(path);
  }
  cairo_push_group(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  try {
    op();
  } catch (...) {
    cairo_pattern_destroy(cairo_pop_group(cr));
    cairo_restore(cr);
    reachAll_ = true;
    throw;
  }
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
  Box shadowReach;
  if (shadowed) {
    // Only the shape's coverage, and as far around it as the blur spreads, is blurred: the
    // rest of the surface has none. Coverage beyond the surface is lost, as the group's is.
    const int r = blurRadius(shadow.blur);
    const Box shapeBox = intersect(reachKnown_ ? reach_ : surfaceBox(), surfaceBox());
    const Box area = shapeBox.empty() ? Box{} : intersect(grown(shapeBox, 3 * r + 1), surfaceBox());
    const Box cast =
        grown(intersect(Box{area.x0 + shadow.offset.width, area.y0 - shadow.offset.height,
                            area.x1 + shadow.offset.width, area.y1 - shadow.offset.height},
                        surfaceBox()),
              1);
    if (!area.empty() && !cast.empty()) {
      cairo_surface_t* coverage =
          cairo_image_surface_create(CAIRO_FORMAT_A8, static_cast<int>(area.x1 - area.x0),
                                     static_cast<int>(area.y1 - area.y0));
      cairo_t* a = cairo_create(coverage);
      cairo_translate(a, -area.x0, -area.y0);
      cairo_set_source(a, shape);
      cairo_paint(a);
      cairo_destroy(a);
      blurAlpha(coverage, r);
      cairo_set_source_rgba(cr, shadow.rgba[0], shadow.rgba[1], shadow.rgba[2],
                            shadow.rgba[3] * s.alpha);
      cairo_mask_surface(cr, coverage, area.x0 + shadow.offset.width,
                         area.y0 - shadow.offset.height);
      cairo_surface_destroy(coverage);
      shadowReach = cast;
    }
  }
  cairo_set_source(cr, shape);
  cairo_paint(cr);
  if (s.clipMask) {
    cairo_pop_group_to_source(cr);
    cairo_mask_surface(cr, s.clipMask.get(), 0, 0);
  }
  cairo_restore(cr);
  cairo_pattern_destroy(shape);
  settle(shadowReach);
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
  const Box box = intersect(grown(changed_, 0), surfaceBox());
  changed_ = {};
  if (!bitmap_ || !bitmap_->grey || box.empty()) return;
  const unsigned char* data = cairo_image_surface_get_data(surface_);
  const int stride = cairo_image_surface_get_stride(surface_);
  auto* out = static_cast<std::uint8_t*>(bitmap_->data);
  const auto x0 = static_cast<std::size_t>(box.x0), x1 = static_cast<std::size_t>(box.x1);
  for (auto y = static_cast<std::size_t>(box.y0); y < static_cast<std::size_t>(box.y1); ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
    std::uint8_t* grey = out + y * bitmap_->bytesPerRow;
    for (std::size_t x = x0; x < x1; ++x) {
      const std::uint32_t p = row[x];
      // Grey of the pixel over black: premultiplied channels weighed by luminance, rounded.
      grey[x] = static_cast<std::uint8_t>(
          (299 * ((p >> 16) & 0xFF) + 587 * ((p >> 8) & 0xFF) + 114 * (p & 0xFF) + 500) / 1000);
    }
  }
}

void CGContextFlush(CGContextRef c) {
  if (c) c->syncBitmap();
}

}  // namespace os::cg
