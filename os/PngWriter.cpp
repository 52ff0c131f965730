#include "os/PngWriter.h"

#include <png.h>

#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>

namespace os {

namespace {

// Straight (not premultiplied) RGBA rows, as PNG holds them.
std::vector<png_byte> straightRgba(const std::uint8_t* bgra, std::size_t width, std::size_t height,
                                   std::size_t stride) {
  std::vector<png_byte> out(width * 4 * height);
  for (std::size_t y = 0; y < height; ++y) {
    const std::uint8_t* in = bgra + y * stride;
    png_byte* to = out.data() + y * width * 4;
    for (std::size_t x = 0; x < width; ++x, in += 4, to += 4) {
      const unsigned a = in[3];
      // Clear and opaque pixels, most of a thumbnail, need no division.
      if (a == 0) {
        std::memset(to, 0, 4);
        continue;
      }
      if (a == 255) {
        to[0] = in[2], to[1] = in[1], to[2] = in[0], to[3] = 255;
        continue;
      }
      const auto unmultiply = [a](unsigned c) {
        return png_byte(a == 0 ? 0 : std::min(255u, (c * 255 + a / 2) / a));
      };
      to[0] = unmultiply(in[2]);
      to[1] = unmultiply(in[1]);
      to[2] = unmultiply(in[0]);
      to[3] = png_byte(a);
    }
  }
  return out;
}

void append(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

void noFlush(png_structp) {}

// libpng reports errors by longjmp, so nothing here may need a destructor between setjmp and
// the end; the caller owns every buffer.
bool encode(std::vector<std::uint8_t>& out, int width, int height, png_bytepp rows, png_textp text,
            int textCount) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &out, append, noFlush);
  png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB_ALPHA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // Each row as differences from the pixel to its left, packed as runs: several times quicker
  // than the default adaptive filters and deflate, and as small within a few percent for these
  // pictures of flat colours on a clear background.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
  png_set_compression_strategy(png, Z_RLE);
  if (textCount > 0) png_set_text(png, info, text, textCount);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

std::vector<std::uint8_t> encodePng(const std::uint8_t* bgra, int width, int height,
                                    std::size_t stride,
                                    const std::vector<std::pair<std::string, std::string>>& keys) {
  if (!bgra || width <= 0 || height <= 0 || stride < 4 * static_cast<std::size_t>(width)) return {};
  const auto w = static_cast<std::size_t>(width), h = static_cast<std::size_t>(height);
  std::vector<png_byte> pixels = straightRgba(bgra, w, h, stride);
  std::vector<png_bytep> rows(h);
  for (std::size_t y = 0; y < h; ++y) rows[y] = pixels.data() + y * w * 4;
  // libpng takes the texts as writable C strings; these copies are its own.
  std::vector<std::pair<std::string, std::string>> texts = keys;
  std::vector<png_text> text(texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i) {
    text[i].compression = PNG_TEXT_COMPRESSION_NONE;
    text[i].key = texts[i].first.data();
    text[i].text = texts[i].second.data();
    text[i].text_length = texts[i].second.size();
  }
  std::vector<std::uint8_t> out;
  if (!encode(out, width, height, rows.data(), text.data(), static_cast<int>(text.size())))
    return {};
  return out;
}

}  // namespace os
