#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/core/Date.h"
#include "runtime/core/Object.h"
#include "runtime/core/String.h"

namespace rt {

// A file or folder, named by an absolute POSIX path. The item need not exist.
//
// Two kinds of item come from the members below. Item, Child, Parent and GetFolderItem
// resolve symbolic links: the answer stands for the link's target (nil when the link is
// broken or loops). TrueItem and TrueChild stand for the entry itself, so a link answers
// Alias() True and Directory() False. Every query asks about the item's own path without
// following a link at its end, except the permission queries: a link has no permissions
// of its own.
//
// The colon form of a path (AbsolutePath, PathMode::Absolute) names the one root volume
// kVolumeName and then each component, joined by ':'. A ':' inside a POSIX name is written
// as '/', which a POSIX name cannot hold, so the two forms map onto each other reversibly.
// A folder's colon path ends with ':', so the path of a folder is never a prefix of the
// path of a sibling that merely starts with the same letters:
//   /                       Root:
//   /home/ann   (a folder)  Root:home:ann:
//   /home/ann/a:b.dst       Root:home:ann:a/b.dst
class FolderItem : public Object {
 public:
  enum class PathMode { Absolute = 0, Shell = 1, URL = 2 };
  static constexpr std::string_view kVolumeName = "Root";
  // The Type of a folder.
  static constexpr std::string_view kFolderType = "special/folder";

  // path must be absolute and lexically normal; it is taken as it stands.
  explicit FolderItem(std::filesystem::path path);

  // The last component's bytes as they are on disk; the volume name for the root.
  String Name() const;
  // The name as valid UTF-8 for showing; for a desktop entry, the application's name.
  String DisplayName() const;

  bool Exists() const;
  bool Directory() const;
  bool Alias() const;
  // False for names that start with '.'.
  bool Visible() const;
  // For a folder, readable means its entries can be listed and reached.
  bool IsReadable() const;
  bool IsWriteable() const;
  // The size in bytes of a regular file; 0 for anything else.
  std::int64_t Length() const;
  // When the item's contents last changed; nil when it does not exist.
  Ref<Date> ModificationDate() const;

  // The number of entries of a folder (0 for anything else). Each call takes a fresh
  // listing, sorted by name bytes, that Item and TrueItem then count in, so a walk
  // bounded by Count sees the folder as it was when counted.
  std::int64_t Count() const;
  // The entry at 1-based index, resolved; nil outside 1 to Count.
  Ref<FolderItem> Item(std::int64_t index) const;
  Ref<FolderItem> TrueItem(std::int64_t index) const;
  // The entry of that name, which need not exist; nil for a name that is no single
  // component ("", ".", "..", or holding '/' or a zero byte).
  Ref<FolderItem> Child(const String& name) const;
  Ref<FolderItem> TrueChild(const String& name) const;
  // The containing folder; nil for the root.
  Ref<FolderItem> Parent() const;

  // The Name of the registered FileType the name matches; kFolderType for a folder;
  // "" when no type matches.
  String Type() const;
  // Whether the path names a folder, or a link to one: what Type answers kFolderType for. It
  // asks the file system and nothing else of ours, so any thread may ask it.
  static bool isFolder(const std::filesystem::path& path);

  String AbsolutePath() const;
  String ShellPath() const;
  // A file:// URL, each byte outside the URL path characters percent-encoded; a folder's
  // URL ends with '/'.
  String URLPath() const;

  const std::filesystem::path& path() const noexcept { return path_; }

  // The URLPath of an absolute POSIX path, made without asking the file system: the caller
  // tells whether it names a folder.
  static std::string urlPath(const std::filesystem::path& posix, bool folder);
  // The colon form of an absolute POSIX path, and back (nullopt for a string that is no
  // colon path of the root volume).
  static std::string colonPath(const std::filesystem::path& posix, bool folder);
  static std::optional<std::filesystem::path> posixPath(std::string_view colon);

 private:
  const std::vector<std::string>& entries(bool fresh) const;
  std::optional<std::filesystem::path> entryPath(std::int64_t index) const;

  std::filesystem::path path_;
  mutable std::optional<std::vector<std::string>> entries_;
};

// The item a path names, in the given form, with links resolved; nil for a path that is
// not of that form. An empty path names the current folder.
Ref<FolderItem> GetFolderItem(const String& path,
                              FolderItem::PathMode mode = FolderItem::PathMode::Absolute);

}  // namespace rt
