#pragma once

#include <filesystem>
#include <optional>

#include "runtime/core/FolderItem.h"
#include "runtime/core/Object.h"

namespace rt {

// Where the program's bundle lies: the executable at <root>/bin, the resources at
// <root>/Resources. Lower layers reach the resources through here without the application.
class Bundle {
 public:
  // The program's executable file (from /proc/self/exe); nil when it cannot be read.
  static Ref<FolderItem> ExecutableFile();
  // Tests stand the program in a bundle of their choice; nullopt returns to the real one.
  static void setExecutableFile(std::optional<std::filesystem::path> path);
  // The child "Resources" of the executable's parent's parent, whether it exists or not;
  // nil when the executable or one of those folders cannot be had.
  static Ref<FolderItem> ResourcesFolder();
};

}  // namespace rt
