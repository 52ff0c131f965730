#pragma once
// The one argument every bundle script takes: a colon-separated absolute path. Anything else
// prints the usage and gives no path.
#include <cstdio>
#include <filesystem>
#include <optional>

#include "runtime/core/FolderItem.h"

inline std::optional<std::filesystem::path> scriptPathArgument(int argc, char** argv) {
  std::optional<std::filesystem::path> path;
  if (argc == 2) path = rt::FolderItem::posixPath(argv[1]);
  if (!path) std::fprintf(stderr, "usage: %s <colon-separated absolute path>\n", argv[0]);
  return path;
}
