// A plug-in whose entry point fails by throwing, after asking the host for a service.
#include <stdexcept>

#include "runtime/plugins/PluginAPI.h"

extern "C" __attribute__((visibility("default"))) int32_t PluginMain(PluginResolver resolve) {
  resolve("RuntimeVersion");
  throw std::runtime_error("the plug-in could not start");
}
