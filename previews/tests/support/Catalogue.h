#pragma once

#include <filesystem>
#include <string>

// A translation catalogue of the tests' own, in force while it lives: the user's language is
// "xx" and its texts are the given catalogue lines.
class Catalogue {
 public:
  explicit Catalogue(const std::string& lines);
  ~Catalogue();
  Catalogue(const Catalogue&) = delete;
  Catalogue& operator=(const Catalogue&) = delete;

 private:
  std::filesystem::path folder_;
};
