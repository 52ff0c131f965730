#include "os/corefoundation/CFRuntime.h"
#include "os/corefoundation/FrameworkRegistry.h"

// The names the Core Foundation stand-ins export. Carbon is the umbrella the wrappers look
// everything up in; Core Foundation answers the same names under its own framework.

namespace os {
namespace {

#define CF_EXPORT_FUNCTION(name)                   \
  FrameworkRegistry::addFunction(framework, #name, \
                                 reinterpret_cast<FrameworkRegistry::Function>(&name))

void exportRuntime(const std::string& framework) {
  CF_EXPORT_FUNCTION(CFRetain);
  CF_EXPORT_FUNCTION(CFRelease);
  CF_EXPORT_FUNCTION(CFGetRetainCount);
  CF_EXPORT_FUNCTION(CFGetTypeID);
  CF_EXPORT_FUNCTION(CFEqual);
  CF_EXPORT_FUNCTION(CFHash);
}

#undef CF_EXPORT_FUNCTION

void exportAll(const std::string& framework) {
  exportRuntime(framework);
}

}  // namespace

void registerCoreFoundationFrameworks() {
  FrameworkRegistry::addLoader("Carbon.framework", [] { exportAll("Carbon.framework"); });
  FrameworkRegistry::addLoader("CoreFoundation.framework",
                               [] { exportAll("CoreFoundation.framework"); });
}

}  // namespace os
