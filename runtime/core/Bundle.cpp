#include "runtime/core/Bundle.h"

#include <filesystem>
#include <optional>
#include <system_error>

namespace rt {

namespace {

std::optional<std::filesystem::path>& standIn() {
  static std::optional<std::filesystem::path> path;
  return path;
}

}  // namespace

Ref<FolderItem> Bundle::ExecutableFile() {
  if (standIn()) return New<FolderItem>(*standIn());
  // The program's file does not move while it runs: asked for at every paint of a control
  // drawn from the bundle's pictures, it is read from the system once.
  static const std::optional<std::filesystem::path> self =
      []() -> std::optional<std::filesystem::path> {
    std::error_code error;
    std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return std::nullopt;
    return path;
  }();
  if (!self) return nullptr;
  return New<FolderItem>(*self);
}

void Bundle::setExecutableFile(std::optional<std::filesystem::path> path) {
  standIn() = std::move(path);
}

Ref<FolderItem> Bundle::ResourcesFolder() {
  Ref<FolderItem> executable = ExecutableFile();
  if (!executable) return nullptr;
  Ref<FolderItem> bin = executable->Parent();
  if (!bin) return nullptr;
  Ref<FolderItem> root = bin->Parent();
  if (!root) return nullptr;
  return root->Child("Resources");
}

}  // namespace rt
