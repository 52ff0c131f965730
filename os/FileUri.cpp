#include "os/FileUri.h"

#include <glib.h>

#include <memory>

namespace os {

namespace {

using GString = std::unique_ptr<gchar, decltype(&g_free)>;

GString owned(gchar* text) {
  return GString(text, &g_free);
}

}  // namespace

std::optional<std::string> FileUri::fromPath(std::string_view path) {
  if (path.empty() || path.find('\0') != std::string_view::npos) return std::nullopt;
  const GString absolute = owned(g_canonicalize_filename(std::string(path).c_str(), nullptr));
  // POSIX leaves a path starting with exactly two slashes to the system; Linux treats it as
  // the root, and "file:////..." is a URI no file manager looks up.
  // A tail of the buffer, so still ended by its zero byte.
  const char* normal = absolute.get();
  while (normal[0] == '/' && normal[1] == '/') ++normal;
  const GString uri = owned(g_filename_to_uri(normal, nullptr, nullptr));
  if (!uri) return std::nullopt;
  return std::string(uri.get());
}

}  // namespace os
