/*
 * Reaches the runtime's services by name through one resolver and keeps each answer in a map
 * shared by every thread under a lock. Until setResolver is given a resolver, every lookup answers
 * null, and that null stays cached until setResolver clears the map. Each wrapper gets its service
 * through function, which casts the looked-up address to the service's type. A wrapper does
 * nothing, or answers nil, none or an empty container, when its service or its object argument is
 * missing. The string, path and array wrappers copy the runtime's data into standard containers.
 */
#include "engine/PluginServices.h"

#include <algorithm>
#include <array>
#include <map>
#include <mutex>
#include <string>

#include "os/NoDestructor.h"

namespace {

// The runtime's resolver and the services it answered.
struct Remembered {
  PluginResolver resolver = nullptr;
  // The transparent std::less<> lets find take a string_view without building a std::string for
  // each lookup.
  std::map<std::string, void*, std::less<>> services;
};

// Never destroyed, as the render thread may look a service up while the process ends; the
// runtime calls the engine from the GUI thread and from its render thread.
os::Guarded<Remembered>& remembered() {
  static os::NoDestructor<os::Guarded<Remembered>> remembered;
  return *remembered;
}

// Room for any path the file system can name, and for the paths a folder usually holds: the
// scan asks for one per design, so the common case neither allocates nor clears 16 KB.
constexpr int32_t kPathBufferSize = 16384;
constexpr int32_t kShortPathSize = 512;

}  // namespace

void PluginServices::setResolver(PluginResolver resolver) {
  const auto r = remembered().lock();
  r->resolver = resolver;
  // The cached answers, nulls included, came from the old resolver, so they are all dropped and
  // each name is asked of the new one on its next lookup.
  r->services.clear();
}

void* PluginServices::lookup(const char* name) noexcept {
  const auto r = remembered().lock();
  auto& services = r->services;
  const auto found = services.find(std::string_view(name));
  if (found != services.end()) return found->second;
  // A name the resolver does not offer is stored as null as well, so it is not asked for again
  // until setResolver runs.
  void* address = r->resolver ? r->resolver(name) : nullptr;
  // Every plug-in entry looks services up, so running out of memory here must not escape
  // into the runtime; the service is then simply looked up again next time.
  try {
    services.emplace(name, address);
  } catch (...) {
  }
  return address;
}

std::optional<double> PluginServices::runtimeVersion() {
  // Answers none, not 0, so a caller can tell a runtime without the service from any version
  // number.
  auto* version = function<double()>("RuntimeVersion");
  if (!version) return std::nullopt;
  return version();
}

PluginObjectRef PluginServices::newInstance(const char* className) {
  auto* service = function<PluginObjectRef(const char*)>("PluginNewInstance");
  return service ? service(className) : nullptr;
}

void* PluginServices::classData(PluginObjectRef object, const PluginClassDefinition& definition) {
  auto* service = function<void*(PluginObjectRef, const PluginClassDefinition*)>("PluginClassData");
  // Needs both the service and a non-null object; the definition is passed by address.
  return service && object ? service(object, &definition) : nullptr;
}

void PluginServices::retain(PluginObjectRef object) {
  auto* service = function<void(PluginObjectRef)>("ObjectRetain");
  if (service && object) service(object);
}

void PluginServices::release(PluginObjectRef object) {
  auto* service = function<void(PluginObjectRef)>("ObjectRelease");
  if (service && object) service(object);
}

PluginStringRef PluginServices::stringFromBytes(std::string_view bytes) {
  auto* service = function<PluginStringRef(const char*, int32_t)>("StringFromBytes");
  // The length goes with the bytes, so they need no terminating null and may hold nulls of their
  // own.
  return service ? service(bytes.data(), static_cast<int32_t>(bytes.size())) : nullptr;
}

PluginStringRef PluginServices::stringFromBytes(std::string_view bytes, uint32_t encoding) {
  auto* service =
      function<PluginStringRef(const char*, int32_t, uint32_t)>("StringFromBytesWithEncoding");
  return service ? service(bytes.data(), static_cast<int32_t>(bytes.size()), encoding) : nullptr;
}

std::string PluginServices::stringBytes(PluginStringRef string) {
  auto* service = function<const char*(PluginStringRef, int32_t*)>("StringBytes");
  int32_t length = 0;
  // The service reports the length through the out-parameter. The bytes are copied at that length,
  // so nulls inside them survive, and a null answer gives an empty string.
  const char* bytes = service && string ? service(string, &length) : nullptr;
  return bytes ? std::string(bytes, static_cast<std::size_t>(length)) : std::string();
}

void PluginServices::release(PluginStringRef string) {
  auto* service = function<void(PluginStringRef)>("StringRelease");
  if (service && string) service(string);
}

std::optional<std::string> PluginServices::posixPath(PluginObjectRef folderItem) {
  auto* service = function<bool(PluginObjectRef, char*, int32_t)>("FolderItemPosixPath");
  if (!service || !folderItem) return std::nullopt;
  // A 512-byte stack buffer is tried first. A false answer there leads to one more call with a 16
  // KB buffer, and a false answer to that one gives none.
  std::array<char, kShortPathSize> shortPath;
  // Copies up to the first null in the short buffer.
  if (service(folderItem, shortPath.data(), kShortPathSize)) return std::string(shortPath.data());
  std::string buffer(kPathBufferSize, '\0');
  if (!service(folderItem, buffer.data(), kPathBufferSize)) return std::nullopt;
  // Cuts the zero-filled buffer back to the text before its first null.
  buffer.resize(buffer.find('\0'));
  return buffer;
}

PluginPictureRef PluginServices::pictureFromPixels(int32_t width, int32_t height,
                                                   const void* pixels, int32_t rowBytes,
                                                   bool premultiplied) {
  auto* service = function<PluginPictureRef(int32_t, int32_t, int32_t, const void*, int32_t)>(
      "PictureFromPixels");
  // premultiplied picks between the runtime's two BGRA pixel kinds. Both have blue, green, red and
  // alpha in that byte order.
  const int32_t kind = premultiplied ? PLUGIN_PIXELS_BGRA_PREMULTIPLIED : PLUGIN_PIXELS_BGRA;
  return service ? service(width, height, kind, pixels, rowBytes) : nullptr;
}

PluginArrayRef PluginServices::newIntegerArray(const std::vector<int32_t>& values) {
  auto* create =
      function<PluginArrayRef(int32_t, int32_t)>("RuntimeArrayCreateSingleDimBoundedArray");
  auto* insertProc =
      function<PluginArrayInsertProc(PluginArrayRef)>("RuntimeArrayDirectGetInsertProc");
  if (!create || !insertProc) return nullptr;
  // An upper bound of -1 creates the array with no elements. Each value is then inserted at its
  // own index, from 0 upward.
  PluginArrayRef array = create(PLUGIN_ARRAY_INTEGER, -1);
  PluginArrayInsertProc insert = array ? insertProc(array) : nullptr;
  if (!insert) {
    // release skips a null argument, so this path also serves when create answered nil.
    release(array);
    return nullptr;
  }
  for (std::size_t i = 0; i < values.size(); ++i)
    insert(array, static_cast<int32_t>(i), &values[i]);
  return array;
}

std::vector<uint32_t> PluginServices::arrayElements(PluginArrayRef array) {
  auto* ubound = function<int32_t(PluginArrayRef)>("RuntimeUBound");
  auto* getProc = function<PluginArrayGetProc(PluginArrayRef)>("RuntimeArrayDirectGetGetProc");
  // The getter is only asked for when there is an array to ask about.
  PluginArrayGetProc get = array && getProc ? getProc(array) : nullptr;
  if (!ubound || !get) return {};
  // The upper bound is the last index, so the count is one more; max turns a bound below -1 into
  // an empty vector. Example: a bound of 2 gives 3 elements at indices 0 to 2, and an empty
  // array's bound of -1 gives 0.
  std::vector<uint32_t> elements(static_cast<std::size_t>(std::max(ubound(array) + 1, 0)));
  for (std::size_t i = 0; i < elements.size(); ++i)
    get(array, static_cast<int32_t>(i), &elements[i]);
  return elements;
}
