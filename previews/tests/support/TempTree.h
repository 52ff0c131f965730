#pragma once

#include <string>

// A folder of its own under the system's temporary folder, removed with everything in it
// (permissions a test took away are given back first).
class TempTree {
 public:
  TempTree();
  ~TempTree();
  TempTree(const TempTree&) = delete;
  TempTree& operator=(const TempTree&) = delete;

  const std::string& root() const noexcept { return root_; }
  std::string path(const std::string& relative) const { return root_ + "/" + relative; }
  // Writes bytes to the file at the relative path, making its folders; answers its path.
  std::string write(const std::string& relative, const std::string& bytes) const;
  std::string folder(const std::string& relative) const;

 private:
  std::string root_;
};
