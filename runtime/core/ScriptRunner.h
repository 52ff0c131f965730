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
  // The same, but waits for the script's end by calling wait(descriptor): the descriptor
  // becomes readable when the script has ended, so that a cooperative thread can sleep until
  // then while the others run. When wait() throws (its thread is killed), the script is left
  // to end on its own, and the event loop reaps it then. With output, what the script writes on
  // its standard output is kept there, byte for byte; the descriptor then also turns readable
  // when output arrives, and wait() is called again. With input, the script reads those bytes
  // on its standard input (from memory, so no argument limit applies and nothing here waits
  // for the script to read them); without, it shares ours.
  // environment changes what the script inherits: "NAME=value" sets a variable, "NAME" alone
  // clears it.
  static bool Run(const Ref<FolderItem>& script, const std::vector<Variant>& params,
                  const std::function<void(int descriptor)>& wait, std::string* output = nullptr,
                  const std::string* input = nullptr,
                  const std::vector<std::string>& environment = {});

 private:
  static void report(const std::string& script, const std::string& problem);
};

}  // namespace rt
