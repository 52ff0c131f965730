#pragma once
// The names of the framework functions looked up while it lives.
#include <string>
#include <vector>

#include "os/corefoundation/FrameworkRegistry.h"

class LookupLog {
 public:
  LookupLog() {
    os::FrameworkRegistry::setRecorder(
        [this](const std::string&, const std::string& name) { names.push_back(name); });
  }
  ~LookupLog() { os::FrameworkRegistry::setRecorder(nullptr); }
  LookupLog(const LookupLog&) = delete;
  LookupLog& operator=(const LookupLog&) = delete;
  std::vector<std::string> names;
};
