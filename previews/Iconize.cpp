/*
 * Passes the picture's plugin handle and the path, as a CallString, to the engine's bound Iconize
 * entry point.
 */
#include "previews/Iconize.h"

#include "previews/EngineBinding.h"

namespace hoopkit {

bool Iconize(const rt::Ref<rt::Picture>& pic, const rt::String& posixPath) {
  const CallString path(posixPath);
  return bound<bool(PluginPictureRef, PluginStringRef)>(rt::PluginEntrypoint::Iconize)(
      rt::pluginHandle(pic.get()), path.handle());
}

}  // namespace hoopkit
