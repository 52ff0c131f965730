#include "previews/Iconize.h"

#include "previews/EngineBinding.h"

namespace hoopkit {

void Iconize(const rt::Ref<rt::Picture>& pic, const rt::String& posixPath) {
  const CallString path(posixPath);
  bound<void(PluginPictureRef, PluginStringRef)>(rt::PluginEntrypoint::Iconize)(
      rt::pluginHandle(pic.get()), path.handle());
}

}  // namespace hoopkit
