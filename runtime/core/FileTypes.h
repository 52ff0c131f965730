#pragma once

#include <string_view>

#include "runtime/core/String.h"

namespace rt {

class FileType;

// The registry of the file types that exist: each FileType joins it when made and leaves
// it when freed. The types are matched in the order they were made.
class FileTypes {
 public:
  // The Name of the first registered type whose extensions match the file name, "" when
  // none does.
  static String nameFor(std::string_view fileName);

 private:
  friend class FileType;
  static void add(const FileType* type);
  static void remove(const FileType* type);
};

}  // namespace rt
