#include "os/NSWorkspace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gio/gio.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "os/FileUri.h"
#include "os/ThumbnailCache.h"

namespace os {

namespace {

const NSBitmapImageRep* largest(const NSImage& image) {
  const NSBitmapImageRep* best = nullptr;
  for (const auto& rep : image.representations())
    if (!best || rep->pixelsWide() * rep->pixelsHigh() > best->pixelsWide() * best->pixelsHigh())
      best = rep.get();
  return best;
}

// The picture made to fit a square of `side`: smaller, never larger than it is.
std::shared_ptr<const NSBitmapImageRep> fitted(const NSBitmapImageRep& rep, int side) {
  if (rep.pixelsWide() <= side && rep.pixelsHigh() <= side)
    return std::shared_ptr<const NSBitmapImageRep>(&rep, [](const NSBitmapImageRep*) {});
  return rep.scaledToFit(side);
}

// The file's type as the desktop knows it, from its name and first bytes; empty when unknown.
std::string mimeType(const std::string& path) {
  GFile* file = g_file_new_for_path(path.c_str());
  GFileInfo* info = g_file_query_info(file, G_FILE_ATTRIBUTE_STANDARD_CONTENT_TYPE,
                                      G_FILE_QUERY_INFO_NONE, nullptr, nullptr);
  std::string type;
  if (const char* content = info ? g_file_info_get_content_type(info) : nullptr) {
    gchar* mime = g_content_type_get_mime_type(content);
    if (mime) type = mime;
    g_free(mime);
  }
  if (info) g_object_unref(info);
  g_object_unref(file);
  return type;
}

// A file that has its thumbnail now has no failure to remember: a reader that recorded one (as
// GNOME Files does for a design it met before the thumbnailer was installed) would otherwise
// keep showing the generic icon.
bool written(bool done, const std::string& uri) {
  if (done) ThumbnailCache::forgetFailures(uri);
  return done;
}

}  // namespace

NSWorkspace& NSWorkspace::sharedWorkspace() {
  static NSWorkspace workspace;
  return workspace;
}

bool NSWorkspace::setIcon(const NSImage& image, const NSString& path, unsigned) {
  const NSBitmapImageRep* rep = largest(image);
  struct stat info;
  if (!rep || path.UTF8String().empty() || ::stat(path.UTF8String().c_str(), &info) != 0)
    return false;
  const auto uri = FileUri::fromPath(path.UTF8String());
  if (!uri) return false;
  const ThumbnailCache::Source source{*uri, info.st_mtime, std::uint64_t(info.st_size),
                                      mimeType(path.UTF8String())};
  // A picture of a thumbnail size's side is the thumbnail of that size: the caller writes each
  // size in use, from pictures drawn at those sizes.
  const int side = std::max(rep->pixelsWide(), rep->pixelsHigh());
  for (const ThumbnailCache::Size& size : ThumbnailCache::kSizes)
    if (size.pixels == side) return written(ThumbnailCache::write(*rep, size, source), *uri);
  // Any other picture is made to fit the normal size, and the other sizes' copies, from an
  // earlier picture, go: once the file changes they would be stale, and GLib reports a larger
  // copy before the normal one. A file manager that wants another size has it drawn by the
  // thumbnailer.
  const ThumbnailCache::Size& normal = ThumbnailCache::kSizes.front();
  if (!ThumbnailCache::write(*fitted(*rep, normal.pixels), normal, source)) return false;
  for (const ThumbnailCache::Size& size : ThumbnailCache::kSizes)
    if (&size != &normal) ThumbnailCache::remove(size, *uri);
  return written(true, *uri);
}

}  // namespace os
