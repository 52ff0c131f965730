/*
 * Registers each FileType with FileTypes for its lifetime and matches file names against its
 * ';'-separated extension list.
 */
#include "runtime/core/FileType.h"

#include <cstddef>

#include "runtime/core/FileTypes.h"

namespace rt {

namespace {

char asciiLowerCase(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool endsWithExtension(std::string_view name, std::string_view extension) {
  // At least one character must come before the dot, so "a.txt" matches "txt" but ".txt" does not.
  if (extension.empty() || name.size() <= extension.size() + 1) return false;
  std::string_view tail = name.substr(name.size() - extension.size());
  if (name[name.size() - extension.size() - 1] != '.') return false;
  for (std::size_t i = 0; i < tail.size(); ++i) {
    if (asciiLowerCase(tail[i]) != asciiLowerCase(extension[i])) return false;
  }
  return true;
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  // Spaces are trimmed first and then one leading dot is dropped, so " .txt " becomes "txt".
  if (!s.empty() && s.front() == '.') s.remove_prefix(1);
  return s;
}

}  // namespace

FileType::FileType() {
  FileTypes::add(this);
}

FileType::~FileType() {
  FileTypes::remove(this);
}

bool FileType::matches(std::string_view fileName) const {
  std::string_view list = extensions_.bytes();
  while (true) {
    std::size_t end = list.find(';');
    // An empty piece, as after a trailing ';', never matches. The last piece runs to the end of
    // the list because substr takes npos as everything.
    if (endsWithExtension(fileName, trimmed(list.substr(0, end)))) return true;
    if (end == std::string_view::npos) return false;
    list.remove_prefix(end + 1);
  }
}

}  // namespace rt
