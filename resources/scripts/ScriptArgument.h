#pragma once
// The arguments the bundle scripts take: colon-separated absolute paths. Anything else prints
// the usage and gives no path.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <vector>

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

// One path or more, each given back as it was given when it is no path (nullopt).
inline std::vector<std::optional<std::filesystem::path>> scriptPathArguments(int argc,
                                                                             char** argv) {
  std::vector<std::optional<std::filesystem::path>> paths;
  for (int i = 1; i < argc; ++i) paths.push_back(rt::FolderItem::posixPath(argv[i]));
  if (paths.empty()) printScriptUsage(argv[0], "<colon-separated absolute path>...");
  return paths;
}
