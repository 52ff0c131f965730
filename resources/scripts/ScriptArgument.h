#pragma once
// The arguments the bundle scripts take: colon-separated absolute paths. Anything else prints
// the usage and gives no path.
#include <cstdio>
#include <filesystem>
#include <optional>

#include "runtime/core/FolderItem.h"

inline void printScriptUsage(const char* program, const char* paths) {
  std::fprintf(stderr, "usage: %s %s\n", program, paths);
}

// Exactly one path.
inline std::optional<std::filesystem::path> scriptPathArgument(int argc, char** argv) {
  std::optional<std::filesystem::path> path;
  if (argc == 2) path = rt::FolderItem::posixPath(argv[1]);
  if (!path) printScriptUsage(argv[0], "<colon-separated absolute path>");
  return path;
}
