#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/plugins/PluginAPI.h"

// The runtime services the engine calls, reached through the resolver the runtime handed to
// the plug-in. Each service is looked up on its first use and remembered; one the runtime does
// not offer makes its call do nothing and answer 0, false or nil.
class PluginServices {
 public:
  // Keeps the resolver and forgets every service looked up before.
  static void setResolver(PluginResolver resolver);

  // The service's address, null when the runtime does not offer it.
  static void* lookup(const char* name) noexcept;
  template <class F>
  static F* function(const char* name) {
    return reinterpret_cast<F*>(lookup(name));
  }

  // The runtime's version, none when it has no version service.
  static std::optional<double> runtimeVersion();

  static PluginObjectRef newInstance(const char* className);
  static void* classData(PluginObjectRef object, const PluginClassDefinition& definition);
  static void retain(PluginObjectRef object);
  static void release(PluginObjectRef object);

  static PluginStringRef stringFromBytes(std::string_view bytes);
  static PluginStringRef stringFromBytes(std::string_view bytes, std::uint32_t encoding);
  // The bytes of a runtime string; empty for nil.
  static std::string stringBytes(PluginStringRef string);
  static void release(PluginStringRef string);

  // The POSIX path of a FolderItem; none when there is no item or no path.
  static std::optional<std::string> posixPath(PluginObjectRef folderItem);

  // Opaque, or with `premultiplied` alpha in the fourth byte.
  static PluginPictureRef pictureFromPixels(int32_t width, int32_t height, const void* pixels,
                                            int32_t rowBytes, bool premultiplied = false);

  // A new Integer array (upper bound -1) holding values; nil without the array services.
  static PluginArrayRef newIntegerArray(const std::vector<int32_t>& values);
  // The 32-bit elements of an Integer or Color array; empty for nil.
  static std::vector<uint32_t> arrayElements(PluginArrayRef array);
};
