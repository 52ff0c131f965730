/*
 * Turns absolute POSIX paths into opaque FSRef records and back, and converts colon paths of the
 * root volume to POSIX form. FSPathMakeRef checks that the path exists, interns it in a
 * process-wide table, and writes a marker word and the table index into the record. FSRefPath,
 * FSRefMakePath and FSGetCatalogInfo read those two words back and look the path up under the
 * table's lock. Interned paths are never removed, so a serial keeps naming the same path for the
 * life of the process.
 */
#include "os/corefoundation/FileManager.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

namespace {

// FSRefPath compares the record's first word against this and refuses bytes that do not start with
// it.
constexpr std::uint64_t kMagic = 0x46535265665f4f53;  // marks a record made here

// Interned paths: a record carries an index into this table, never the path's address.
struct PathTable {
  std::mutex lock;
  std::vector<std::string> paths;
  std::map<std::string, std::uint64_t> serials;
};

PathTable& pathTable() {
  static PathTable t;
  return t;
}

std::uint64_t intern(const std::string& path) {
  auto& t = pathTable();
  std::lock_guard guard(t.lock);
  // emplace offers the next free index as the serial. A path seen before keeps its first serial
  // and the vector is left alone, so serial n is always paths[n].
  auto [it, added] = t.serials.emplace(path, t.paths.size());
  if (added) t.paths.push_back(path);
  return it->second;
}

bool isSingleName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('\0') == std::string::npos &&
         name.find('/') == std::string::npos;
}

}  // namespace

OSStatus FSPathMakeRef(const std::uint8_t* path, FSRef* ref, Boolean* isDirectory) {
  if (!path || !ref) return paramErr;
  const std::string posix(reinterpret_cast<const char*>(path));
  struct stat info;
  // lstat does not follow a final symbolic link, so a dangling link still gets a reference. A
  // relative path is answered with fnfErr.
  if (posix.empty() || posix.front() != '/' || lstat(posix.c_str(), &info) != 0) return fnfErr;
  std::memset(ref->hidden, 0, sizeof ref->hidden);
  const std::uint64_t words[2] = {kMagic, intern(posix)};
  std::memcpy(ref->hidden, words, sizeof words);
  if (isDirectory) *isDirectory = S_ISDIR(info.st_mode);
  return noErr;
}

std::optional<std::string> FSRefPath(const FSRef* ref) {
  if (!ref) return std::nullopt;
  std::uint64_t words[2];
  std::memcpy(words, ref->hidden, sizeof words);
  auto& t = pathTable();
  std::lock_guard guard(t.lock);
  // Refuses records not made by FSPathMakeRef and indexes beyond the table. The path is copied out
  // while the lock is still held.
  if (words[0] != kMagic || words[1] >= t.paths.size()) return std::nullopt;
  return t.paths[words[1]];
}

OSStatus FSRefMakePath(const FSRef* ref, std::uint8_t* path, std::uint32_t maxPathSize) {
  auto posix = FSRefPath(ref);
  if (!posix || !path) return paramErr;
  // The buffer must also hold the terminating zero: "/tmp" needs a maxPathSize of at least 5.
  if (posix->size() + 1 > maxPathSize) return paramErr;
  std::memcpy(path, posix->c_str(), posix->size() + 1);
  return noErr;
}

OSErr FSGetCatalogInfo(const FSRef* ref, std::uint32_t, void*, void*, void*, FSRef*) {
  auto posix = FSRefPath(ref);
  struct stat info;
  if (!posix) return paramErr;
  return lstat(posix->c_str(), &info) == 0 ? noErr : fnfErr;
}

std::optional<std::string> FSColonPathToPOSIX(std::string_view colon) {
  if (!colon.starts_with(kFSRootVolumeName)) return std::nullopt;
  colon.remove_prefix(kFSRootVolumeName.size());
  if (!colon.empty() && colon.front() != ':') return std::nullopt;
  std::string posix;
  while (!colon.empty()) {
    colon.remove_prefix(1);
    const std::size_t end = colon.find(':');
    std::string name(colon.substr(0, end));
    colon.remove_prefix(end == std::string_view::npos ? colon.size() : end);
    // "Root:Users:a/b:" gives "/Users/a:b". In "Root::" the first name is empty but not last, so
    // isSingleName refuses it.
    if (name.empty() && colon.empty()) break;  // a folder's closing ':'
    std::replace(name.begin(), name.end(), '/', ':');
    if (!isSingleName(name)) return std::nullopt;
    posix += '/' + name;
  }
  // Both "Root" and "Root:" give "/".
  return posix.empty() ? "/" : posix;
}
