// Images drawn into a context, and images as masks that clip it.

#include "os/coregraphics/CGContext.h"

#include <cmath>
#include <cstdint>

#include "os/coregraphics/CGContextDrawing.h"

namespace os::cg {

using namespace drawing;

void CGContextDrawImage(CGContextRef c, CGRect r, CGImageRef image) {
  if (!c || !image || !drawable(r) || image->format().width == 0 || image->format().height == 0)
    return;
  const double w = static_cast<double>(image->format().width);
  const double h = static_cast<double>(image->format().height);
  // The image's first row is its top: it lands at the rectangle's upper edge in user space.
  const cairo_matrix_t placed{r.size.width / w,   0,          0,
                              -r.size.height / h, r.origin.x, r.origin.y + r.size.height};
  // An image too small, or too skewed, for cairo to sample under the CTM covers nothing.
  if (!sampleable(c->cairo(), placed, r)) return;
  const CGContext::Cover cover{r.origin.x, r.origin.y, r.origin.x + r.size.width,
                               r.origin.y + r.size.height};
  c->paint(
      [&] {
        cairo_t* cr = c->cairo();
        const SavedState saved(cr);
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
      },
      &cover);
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
  // A mask too small or too skewed for cairo to sample under the CTM lets nothing through.
  const cairo_matrix_t placed{
      rect.size.width / f.width,       0, 0, -rect.size.height / f.height, rect.origin.x,
      rect.origin.y + rect.size.height};
  if (sampleable(c->cairo(), placed, rect)) {
    cairo_matrix_t ctm;
    cairo_get_matrix(c->cairo(), &ctm);
    cairo_set_matrix(m, &ctm);
    cairo_transform(m, &placed);
    cairo_rectangle(m, 0, 0, f.width, f.height);
    cairo_clip(m);
    cairo_set_source_surface(m, source, 0, 0);
    cairo_pattern_set_extend(cairo_get_source(m), CAIRO_EXTEND_PAD);
    cairo_paint(m);
  }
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

}  // namespace os::cg
