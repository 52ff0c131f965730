// Text: the font and its size, and text shown at the text position.

#include "os/coregraphics/CGContext.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "os/coregraphics/CGContextDrawing.h"
#include "os/coregraphics/CGFont.h"

namespace os::cg {

namespace {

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

}  // namespace

void CGContextSetFont(CGContextRef c, CGFont* font) {
  if (!c) return;
  if (font) font->retain();
  if (c->state().font) c->state().font->release();
  c->state().font = font;
}

void CGContextSetFontSize(CGContextRef c, CGFloat size) {
  if (c) c->state().fontSize = size;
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
  const std::unique_ptr<cairo_scaled_font_t, decltype(&cairo_scaled_font_destroy)> scaled(
      s.font->scaledFont(fontMatrix, ctm, options), &cairo_scaled_font_destroy);
  cairo_font_options_destroy(options);
  if (!scaled) return;
  // The glyphs' ink, and a little more for hinting and the LCD's stripes.
  cairo_text_extents_t ink;
  cairo_scaled_font_text_extents(scaled.get(), text.c_str(), &ink);
  const CGPoint from = c->textPosition();
  // Above and below the baseline alike, whichever way the font's space turns y.
  const double rise = std::fabs(ink.y_bearing) + std::fabs(ink.height);
  const CGContext::Cover cover{from.x + ink.x_bearing, from.y - rise,
                               from.x + ink.x_bearing + ink.width, from.y + rise, 3};
  c->paint(
      [&] {
        const drawing::SavedState saved(cr);
        cairo_new_path(cr);
        cairo_set_scaled_font(cr, scaled.get());
        c->useSource(c->state().fill);
        CGPoint& at = c->textPosition();
        cairo_move_to(cr, at.x, at.y);
        cairo_show_text(cr, text.c_str());
        double x, y;
        cairo_get_current_point(cr, &x, &y);
        at = {static_cast<CGFloat>(x), static_cast<CGFloat>(y)};
      },
      &cover);
}

}  // namespace os::cg
