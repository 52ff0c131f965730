#include "thumbnailer/PngEncoder.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>

#include "engine/PreviewPicture.h"

namespace {

// Straight RGBA rows from premultiplied blue, green, red, alpha pixels.
std::vector<png_byte> straightRgba(const PreviewPicture& picture) {
  const std::size_t width = static_cast<std::size_t>(picture.width);
  std::vector<png_byte> out(width * 4 * static_cast<std::size_t>(picture.height));
  for (std::size_t y = 0; y < static_cast<std::size_t>(picture.height); ++y) {
    const std::uint8_t* in = picture.pixels.data() + y * static_cast<std::size_t>(picture.stride);
    png_byte* to = out.data() + y * width * 4;
    for (std::size_t x = 0; x < width; ++x, in += 4, to += 4) {
      const unsigned a = in[3];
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
bool encode(std::vector<std::uint8_t>& out, int width, int height, png_bytepp rows) {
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
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

std::vector<std::uint8_t> encodePng(const PreviewPicture& picture) {
  if (picture.width <= 0 || picture.height <= 0 || picture.stride < 4 * picture.width ||
      picture.pixels.size() <
          static_cast<std::size_t>(picture.stride) * static_cast<std::size_t>(picture.height))
    return {};
  std::vector<png_byte> pixels = straightRgba(picture);
  std::vector<png_bytep> rows(static_cast<std::size_t>(picture.height));
  for (std::size_t y = 0; y < rows.size(); ++y)
    rows[y] = pixels.data() + y * static_cast<std::size_t>(picture.width) * 4;
  std::vector<std::uint8_t> out;
  if (!encode(out, picture.width, picture.height, rows.data())) return {};
  return out;
}
