/*
 * Creates a uniquely named folder under the system temporary folder. On destruction it makes every
 * folder inside writable again before removing the whole tree. write and folder create any missing
 * parent folders and answer full paths under the root.
 */
#include "support/TempTree.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace fs = std::filesystem;

TempTree::TempTree() {
  std::string pattern = (fs::temp_directory_path() / "previews-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in the buffer itself, so that buffer becomes the root path.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
  root_ = pattern;
}

TempTree::~TempTree() {
  std::error_code error;
  // The error_code overloads stop the walk on failure instead of throwing out of the destructor.
  // Symlinked folders are skipped, so chmod reaches only folders inside the tree.
  for (auto it = fs::recursive_directory_iterator(root_, error);
       !error && it != fs::recursive_directory_iterator(); it.increment(error))
    if (it->is_directory(error) && !it->is_symlink(error)) chmod(it->path().c_str(), 0700);
  chmod(root_.c_str(), 0700);
  fs::remove_all(root_, error);
}

std::string TempTree::write(const std::string& relative, const std::string& bytes) const {
  const fs::path file = path(relative);
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
  return file.string();
}

std::string TempTree::folder(const std::string& relative) const {
  fs::create_directories(path(relative));
  return path(relative);
}
