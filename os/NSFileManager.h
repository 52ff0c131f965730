#pragma once

#include "os/NSString.h"

namespace os {

// File-system queries.
class NSFileManager {
 public:
  static NSFileManager& defaultManager();

  // Whether something exists at the path, following a symbolic link at its end; false for "".
  bool fileExistsAtPath(const NSString& path) const;

 private:
  NSFileManager() = default;
};

}  // namespace os
