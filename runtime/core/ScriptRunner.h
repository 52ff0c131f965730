#pragma once

#include <functional>
#include <string>
#include <vector>

#include "runtime/core/FolderItem.h"
#include "runtime/core/Object.h"
#include "runtime/core/Variant.h"

namespace rt {

// Runs a script of the bundle: an executable file started directly, each parameter (as text,
// byte for byte) one argument, never through a shell; waits for it to end. A script that is
// missing, cannot be started or ends in failure is reported on standard error and in the
// system log.
class ScriptRunner {
 public:
  // True when the script ran and ended with status 0.
  static bool Run(const Ref<FolderItem>& script, const std::vector<Variant>& params);
  // The same, but calls pause() between looks at the running script instead of blocking, so
  // that a cooperative thread lets the others run meanwhile. When pause() throws, the script
  // is left to end on its own. With output, what the script writes on its standard output is
  // kept there, byte for byte.
  static bool Run(const Ref<FolderItem>& script, const std::vector<Variant>& params,
                  const std::function<void()>& pause, std::string* output = nullptr);

 private:
  static void report(const std::string& script, const std::string& problem);
};

}  // namespace rt
