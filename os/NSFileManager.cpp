/*
 * Answers file-system queries through stat, on one shared manager.
 */
#include "os/NSFileManager.h"

#include <sys/stat.h>

namespace os {

NSFileManager& NSFileManager::defaultManager() {
  // Built on first use and shared by every caller.
  static NSFileManager manager;
  return manager;
}

bool NSFileManager::fileExistsAtPath(const NSString& path) const {
  struct stat info;
  return !path.UTF8String().empty() && ::stat(path.UTF8String().c_str(), &info) == 0;
}

}  // namespace os
