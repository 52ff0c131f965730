#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace os {

// The file:// URI of a path, built the one way GLib and the file managers build it, so that a
// thumbnail made under it is found by them.
class FileUri {
 public:
  // The path made absolute and lexically normal (links not resolved, leading slashes made one);
  // none for an empty path or one holding a zero byte, which the system would cut short there.
  static std::optional<std::string> fromPath(std::string_view path);
};

}  // namespace os
