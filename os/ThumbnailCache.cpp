/*
 * Places thumbnails in the per-user freedesktop cache. root() picks the cache folder and
 * thumbnailName() the file name. write, remove and forgetFailures each rebuild their full path
 * from both on every call, so a change to the environment between calls moves the place they act
 * on.
 */
#include "os/ThumbnailCache.h"

#include "os/PngWriter.h"

#include <glib.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace os {

namespace {

std::string homeFolder() {
  // HOME comes first. When it is unset or empty, the password entry's home folder is used, and
  // failing both, the empty string, which makes root() "/.cache/thumbnails".
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  const passwd* user = getpwuid(getuid());
  return user && user->pw_dir ? user->pw_dir : "";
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

bool ThumbnailCache::inUse(const Size& size) {
  // The comparison is by address, so only the kSizes element itself counts as normal, never a copy
  // of it.
  if (&size == &kSizes.front()) return true;
  return g_file_test((root() + "/" + size.folder).c_str(), G_FILE_TEST_IS_DIR);
}

bool ThumbnailCache::write(const NSBitmapImageRep& rep, const Size& size, const Source& source) {
  const std::string folder = root() + "/" + size.folder;
  if (g_mkdir_with_parents(folder.c_str(), 0700) != 0) return false;
  const std::string final = folder + "/" + thumbnailName(source.uri);
  std::string temporary = final + ".XXXXXX";
  // mkstemp replaces the six X's in place with a unique suffix.
  const int fd = mkstemp(temporary.data());  // mode 0600
  if (fd < 0) return false;
  std::FILE* file = fdopen(fd, "wb");
  if (!file) {
    close(fd);
    unlink(temporary.c_str());
    return false;
  }

  // The time in whole seconds only: GLib takes a time with a fraction for a stale thumbnail.
  // Tumbler, which records microseconds, takes this one for stale in turn and has the file drawn
  // again by the thumbnailer, which draws the same picture.
  std::vector<std::pair<std::string, std::string>> keys = {
      {"Thumb::URI", source.uri},
      {"Thumb::MTime", std::to_string(static_cast<long long>(source.modified))}};
  keys.emplace_back("Thumb::Size", std::to_string(source.bytes));
  keys.emplace_back("Software", "Brodelle");
  if (!source.mimeType.empty()) keys.emplace_back("Thumb::Mimetype", source.mimeType);
  // The rows are packed tightly, so the stride is four bytes a pixel.
  const std::vector<std::uint8_t> png =
      encodePng(rep.pixels().data(), rep.pixelsWide(), rep.pixelsHigh(),
                std::size_t(rep.pixelsWide()) * 4, keys);
  bool written = !png.empty() && std::fwrite(png.data(), 1, png.size(), file) == png.size();
  // Flush and close run even after a failed write, so the stream is always closed, and a failure
  // at any step makes the result false.
  written = std::fflush(file) == 0 && written;
  written = std::fclose(file) == 0 && written;
  // On any failure the earlier thumbnail, if there is one, stays in place and the temporary file
  // is removed.
  if (written && std::rename(temporary.c_str(), final.c_str()) == 0) return true;
  unlink(temporary.c_str());
  return false;
}

void ThumbnailCache::remove(const Size& size, const std::string& uri) {
  const std::string path = root() + "/" + size.folder + "/" + thumbnailName(uri);
  // Errors are ignored, including a thumbnail that does not exist.
  unlink(path.c_str());
}

void ThumbnailCache::forgetFailures(const std::string& uri) {
  const std::string fail = root() + "/fail";
  GDir* readers = g_dir_open(fail.c_str(), 0, nullptr);
  if (!readers) return;
  const std::string name = thumbnailName(uri);
  // Each entry under fail/ is taken as a reader's folder. An unlink that fails, on a non-folder or
  // a missing record, is ignored.
  while (const char* reader = g_dir_read_name(readers)) {
    const std::string record = fail + "/" + reader + "/" + name;
    unlink(record.c_str());
  }
  g_dir_close(readers);
}

}  // namespace os
