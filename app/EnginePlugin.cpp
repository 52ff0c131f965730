#include "app/EnginePlugin.h"

#include <memory>

#include "os/NoDestructor.h"
#include "runtime/core/Exceptions.h"
#include "runtime/plugins/PluginEntrypoints.h"
#include "runtime/plugins/PluginHost.h"

namespace {

// The host the plug-in was loaded through; the plug-in's objects live as long as it does. Only
// Release ends it: the render thread may still draw through it while the process ends.
std::unique_ptr<rt::PluginHost>& host() {
  static os::NoDestructor<std::unique_ptr<rt::PluginHost>> kept;
  return *kept;
}

std::string cannotStart(const std::string& why) {
  return "Brodelle cannot start because its embroidery engine " + why +
         "\n\nPlease reinstall Brodelle.";
}

}  // namespace

std::string EnginePlugin::Load(const std::filesystem::path& bundleRoot) {
  const std::filesystem::path path = bundleRoot / "Plugins" / kFileName;
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) {
    return cannotStart("is missing:\n" + path.string());
  }
  auto loading = std::make_unique<rt::PluginHost>();
  try {
    loading->load(path.string());
    rt::InitPluginEntrypoints(*loading);
  } catch (const rt::FunctionNotFoundException& e) {
    return cannotStart("at " + path.string() + " lacks a member Brodelle needs:\n" + e.what());
  } catch (const rt::RuntimeException& e) {
    return cannotStart("at " + path.string() + " could not be loaded:\n" + e.what());
  }
  host() = std::move(loading);
  return "";
}

void EnginePlugin::Release() {
  host() = nullptr;
}
