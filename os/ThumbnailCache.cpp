#include "os/ThumbnailCache.h"

#include <glib.h>
#include <png.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace os {

namespace {

std::string homeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  const passwd* user = getpwuid(getuid());
  return user && user->pw_dir ? user->pw_dir : "";
}

// Straight (not premultiplied) RGBA rows, as PNG holds them.
std::vector<png_byte> straightRgba(const NSBitmapImageRep& rep) {
  std::vector<png_byte> out(rep.pixels().size());
  const std::vector<std::uint8_t>& in = rep.pixels();
  for (std::size_t i = 0; i < in.size(); i += 4) {
    const unsigned a = in[i + 3];
    auto unmultiply = [a](unsigned c) {
      return png_byte(a == 0 ? 0 : std::min(255u, (c * 255 + a / 2) / a));
    };
    out[i] = unmultiply(in[i + 2]);
    out[i + 1] = unmultiply(in[i + 1]);
    out[i + 2] = unmultiply(in[i]);
    out[i + 3] = png_byte(a);
  }
  return out;
}

// libpng reports errors by longjmp, so nothing here may need a destructor between setjmp and
// the end; the caller owns every buffer.
bool writePng(std::FILE* file, int width, int height, png_bytepp rows, png_textp text,
              int textCount) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB_ALPHA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_text(png, info, text, textCount);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

// The file's modification time as thumbnail readers compare it. Whole seconds is the common
// form, but readers differ on a time with a fraction of a second: some compare the fraction too
// (in microseconds) and take a whole-second time as stale, others read only whole seconds and
// take a fraction as stale. Both forms are then written, the exact one first: readers built on
// GdkPixbuf keep a key's first copy, readers built on Qt its last.
std::vector<std::string> modifiedTexts(const ThumbnailCache::Source& source) {
  const std::string seconds = std::to_string(static_cast<long long>(source.modified));
  const long microseconds = source.modifiedNanoseconds / 1000;
  if (microseconds <= 0) return {seconds};
  char fraction[24];
  std::snprintf(fraction, sizeof fraction, ".%06ld", microseconds);
  return {seconds + fraction, seconds};
}

}  // namespace

std::string ThumbnailCache::root() {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  const std::string base = cache && cache[0] == '/' ? std::string(cache) : homeFolder() + "/.cache";
  return base + "/thumbnails";
}

std::string ThumbnailCache::thumbnailName(const std::string& uri) {
  gchar* md5 = g_compute_checksum_for_string(G_CHECKSUM_MD5, uri.c_str(), gssize(uri.size()));
  std::string name = std::string(md5) + ".png";
  g_free(md5);
  return name;
}

bool ThumbnailCache::write(const NSBitmapImageRep& rep, const Size& size, const Source& source) {
  const std::string folder = root() + "/" + size.folder;
  if (g_mkdir_with_parents(folder.c_str(), 0700) != 0) return false;
  const std::string final = folder + "/" + thumbnailName(source.uri);
  std::string temporary = final + ".XXXXXX";
  const int fd = mkstemp(temporary.data());  // mode 0600
  if (fd < 0) return false;
  std::FILE* file = fdopen(fd, "wb");
  if (!file) {
    close(fd);
    unlink(temporary.c_str());
    return false;
  }

  std::vector<png_byte> pixels = straightRgba(rep);
  std::vector<png_bytep> rows(std::size_t(rep.pixelsHigh()));
  for (std::size_t y = 0; y < rows.size(); ++y)
    rows[y] = pixels.data() + y * std::size_t(rep.pixelsWide()) * 4;
  std::vector<std::pair<std::string, std::string>> keys = {
      {"Thumb::URI", source.uri}};
  for (std::string& modified : modifiedTexts(source))
    keys.emplace_back("Thumb::MTime", std::move(modified));
  keys.emplace_back("Thumb::Size", std::to_string(source.bytes));
  keys.emplace_back("Software", "Brodelle");
  if (!source.mimeType.empty()) keys.emplace_back("Thumb::Mimetype", source.mimeType);
  std::vector<png_text> text(keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    text[i].compression = PNG_TEXT_COMPRESSION_NONE;
    text[i].key = keys[i].first.data();
    text[i].text = keys[i].second.data();
    text[i].text_length = keys[i].second.size();
  }

  bool written = writePng(file, rep.pixelsWide(), rep.pixelsHigh(), rows.data(), text.data(),
                          int(text.size()));
  written = std::fflush(file) == 0 && written;
  written = std::fclose(file) == 0 && written;
  if (written && std::rename(temporary.c_str(), final.c_str()) == 0) return true;
  unlink(temporary.c_str());
  return false;
}

void ThumbnailCache::remove(const Size& size, const std::string& uri) {
  const std::string path = root() + "/" + size.folder + "/" + thumbnailName(uri);
  unlink(path.c_str());
}

}  // namespace os
