#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <string>

#include "os/NSBitmapImageRep.h"

namespace os {

// The freedesktop thumbnail cache, where file managers look for a file's picture: one PNG per
// file and size, named after the MD5 of the file's URI, carrying that URI and the file's
// modification time so that a stale thumbnail is recognised.
class ThumbnailCache {
 public:
  struct Size {
    const char* folder;
    int pixels;
  };
  static constexpr std::array<Size, 4> kSizes{
      {{"normal", 128}, {"large", 256}, {"x-large", 512}, {"xx-large", 1024}}};

  // Whether readers on this system use the size: normal always; a larger one once the cache
  // holds its folder, which a reader asking for that size makes. A larger copy nobody redraws
  // must not be left to go stale: GLib reports the large copy before the normal one, and a file
  // manager that redraws only the normal copy would find the file's thumbnail stale for good
  // and draw it again and again.
  static bool inUse(const Size& size);

  // $XDG_CACHE_HOME/thumbnails, or ~/.cache/thumbnails when XDG_CACHE_HOME is unset, empty or
  // not absolute.
  static std::string root();
  // The thumbnail's file name for a URI: the MD5 of the URI in hexadecimal, then ".png".
  static std::string thumbnailName(const std::string& uri);

  // What a thumbnail records of its file, so that a file manager can tell a stale one.
  struct Source {
    std::string uri;
    std::time_t modified = 0;  // whole seconds, as the standard records it
    std::uint64_t bytes = 0;
    std::string mimeType;
  };

  // Writes the thumbnail of size for the file: into a temporary file (mode 0600) beside its
  // final name, then renamed over it, so that no reader ever sees half a thumbnail. Missing
  // folders are made with mode 0700.
  static bool write(const NSBitmapImageRep& rep, const Size& size, const Source& source);
  // Removes the file's thumbnail of size, if there is one.
  static void remove(const Size& size, const std::string& uri);
  // Removes the records of the file's failed thumbnails that every reader keeps under fail/ (in
  // a folder of its own, under the thumbnail's name): a file manager that finds one shows the
  // generic icon for good, even once the file has a thumbnail.
  static void forgetFailures(const std::string& uri);
};

}  // namespace os
