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
  std::string_view normal = absolute.get();
  while (normal.starts_with("//")) normal.remove_prefix(1);
  const GString uri = owned(g_filename_to_uri(std::string(normal).c_str(), nullptr, nullptr));
  if (!uri) return std::nullopt;
  return std::string(uri.get());
}

}  // namespace os
