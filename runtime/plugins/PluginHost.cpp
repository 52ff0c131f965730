/*
 * Serves plug-ins a table of C services by name and records what they register into whichever host
 * is current. A plug-in's entry point receives the resolver, and each service it calls finds the
 * current host through the shared guarded list. While load runs an entry point it marks that host,
 * so registrations land there even when another host is newer. Registered methods, classes and
 * modules are kept by name, and every callable is also filed under its declaration text in
 * entries_, which the application queries to fill its entry-point table. Objects cross as handles
 * that carry one reference each, which the plug-in gives back through ObjectRelease or
 * StringRelease.
 */
#include "runtime/plugins/PluginHost.h"

#include <dlfcn.h>

#include <QImage>
#include <algorithm>
#include <cstring>
#include <mutex>
#include <utility>

#include "os/NoDestructor.h"
#include "runtime/core/Array.h"
#include "runtime/core/Color.h"
#include "runtime/core/Exceptions.h"
#include "runtime/core/FolderItem.h"
#include "runtime/graphics/Picture.h"
#include "runtime/plugins/PluginString.h"
#include "runtime/threads/JobThread.h"

namespace rt {

namespace {

// Every host that exists, oldest first; the newest is current. A host being loaded into is
// current while its plug-in registers. Plug-ins look services up from the render thread too,
// which may still run while the process ends: the list and the services are never destroyed.
struct Hosts {
  // Hosts in construction order: the constructor appends and the destructor erases, so back() is
  // the newest host still alive.
  std::vector<PluginHost*> live;
  // Set only while load runs an entry point, and it takes precedence over live.back().
  PluginHost* loading = nullptr;
};
os::Guarded<Hosts>& hosts() {
  static os::NoDestructor<os::Guarded<Hosts>> hosts;
  return *hosts;
}

// Puts back the host that was being loaded into before, on every way out of a load.
class LoadingMark {
 public:
  // Restoring the previous value rather than null means a load started from inside another load's
  // entry point does not clear the outer mark.
  explicit LoadingMark(PluginHost* before) : before_(before) {}
  ~LoadingMark() { hosts().lock()->loading = before_; }
  LoadingMark(const LoadingMark&) = delete;
  LoadingMark& operator=(const LoadingMark&) = delete;

 private:
  PluginHost* before_;
};

// The host being loaded into wins over the newest one. With neither, the answer is null, which the
// services turn into doing nothing, answering 0 or answering null.
PluginHost* currentHost() noexcept {
  const auto h = hosts().lock();
  if (h->loading) return h->loading;
  return h->live.empty() ? nullptr : h->live.back();
}

template <class T>
T* objectAs(PluginObjectRef handle) noexcept {
  // Null for a null handle or for an object of another class, so each service can reject a wrong
  // kind of handle with one test.
  return dynamic_cast<T*>(pluginObject(handle));
}

PluginObjectRef handOver(Ref<Object> object) noexcept {
  // The Ref's reference goes to the handle instead of being released when the Ref ends, so the
  // plug-in holds one and must give it back.
  return pluginHandle(object.detach());
}

std::string cString(const char* text) {
  // Null C text from a plug-in becomes an empty string instead of reaching std::string's
  // constructor, which cannot take null.
  return text ? text : "";
}

// --- The services. Each is a C entry: nothing may escape from it. ---

void registerPluginVersion(std::int32_t version) noexcept {
  // With no current host the version is dropped.
  if (PluginHost* host = currentHost()) host->setPluginVersion(version);
}

double runtimeVersion() noexcept {
  PluginHost* host = currentHost();
  // 0 with no host; otherwise the host's version_, which setVersion can change for tests.
  return host ? host->version() : 0;
}

void pluginRegisterMethod(const PluginMethodDefinition* definition) noexcept {
  // current() throws when there is no host; the catch keeps that, and any allocation failure, from
  // crossing the C boundary.
  try {
    if (definition) PluginHost::current().registerMethod(*definition);
  } catch (...) {
  }
}

void pluginRegisterClass(const PluginClassDefinition* definition) noexcept {
  try {
    if (definition) PluginHost::current().registerClass(*definition);
  } catch (...) {
  }
}

std::int32_t pluginRegisterModule(const PluginModuleDefinition* definition) noexcept {
  try {
    // registerModule always answers true, so 0 means a null definition, no host, or a thrown
    // failure.
    return definition && PluginHost::current().registerModule(*definition) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

PluginObjectRef pluginNewInstance(const char* className) noexcept {
  try {
    // newInstance has already run the initializer; the returned handle holds the plug-in's single
    // reference.
    return className ? handOver(PluginHost::current().newInstance(className)) : nullptr;
  } catch (...) {
    return nullptr;
  }
}

void* pluginClassData(PluginObjectRef handle, const PluginClassDefinition* definition) noexcept {
  auto* instance = objectAs<PluginInstance>(handle);
  if (!instance || !definition || !definition->name) return nullptr;
  // Classes are matched by name only, so any definition with the same name unlocks the data block;
  // any other name gets null.
  return instance->pluginClass().name == definition->name ? instance->data() : nullptr;
}

void objectRetain(PluginObjectRef handle) noexcept {
  // Only null is ignored here; the handle's type is not checked.
  if (handle) pluginObject(handle)->retain();
}

void objectRelease(PluginObjectRef handle) noexcept {
  if (handle) pluginObject(handle)->release();
}

PluginStringRef stringFromBytesWithEncoding(const char* bytes, std::int32_t length,
                                            std::uint32_t encoding) noexcept {
  // A negative length, or missing bytes with a positive length, is refused; null bytes with length
  // 0 make an empty string.
  if (length < 0 || (!bytes && length > 0)) return nullptr;
  // Any encoding other than the three named becomes Binary, which keeps the bytes as given.
  Encoding tag = Encoding::Binary;
  if (encoding == PLUGIN_ENCODING_UTF8) tag = Encoding::UTF8;
  if (encoding == PLUGIN_ENCODING_ASCII) tag = Encoding::ASCII;
  if (encoding == PLUGIN_ENCODING_LATIN1) tag = Encoding::Latin1;
  try {
    // The length-taking std::string constructor keeps embedded zero bytes and needs no terminator.
    return PluginHost::newString(String(std::string(bytes ? bytes : "", length), tag));
  } catch (...) {
    return nullptr;
  }
}

PluginStringRef stringFromBytes(const char* bytes, std::int32_t length) noexcept {
  // Encoding 0 takes the Binary default unless one of the named PLUGIN_ENCODING constants equals
  // 0.
  return stringFromBytesWithEncoding(bytes, length, 0);
}

const char* stringBytes(PluginStringRef handle, std::int32_t* length) noexcept {
  auto* string = objectAs<PluginString>(reinterpret_cast<PluginObjectRef>(handle));
  // The pointer is into the PluginString's own storage, so it is valid only while the plug-in
  // still holds the handle.
  const std::string* bytes = string ? &string->value().bytes() : nullptr;
  // The length is reported separately because the bytes may contain zeros; a handle that is not a
  // string gives length 0 and null.
  if (length) *length = bytes ? static_cast<std::int32_t>(bytes->size()) : 0;
  return bytes ? bytes->c_str() : nullptr;
}

void stringRelease(PluginStringRef handle) noexcept {
  objectRelease(reinterpret_cast<PluginObjectRef>(handle));
}

bool folderItemPosixPath(PluginObjectRef handle, char* buffer, std::int32_t size) noexcept {
  auto* item = objectAs<FolderItem>(handle);
  if (!item || !buffer || size <= 0) return false;
  const std::string& path = item->path().native();
  // The buffer needs room for the terminator as well. The 4-byte path "/tmp" needs size 5, and
  // with size 4 the call returns false and leaves the buffer untouched.
  if (path.size() >= static_cast<std::size_t>(size)) return false;
  std::memcpy(buffer, path.c_str(), path.size() + 1);
  return true;
}

bool lockPictureDescription(PluginPictureRef handle, PluginPictureDescription* out) noexcept {
  auto* picture = objectAs<Picture>(handle);
  if (!picture || !out) return false;
  *out = PluginPictureDescription{picture->Width(), picture->Height(), 0, nullptr};
  return true;
}

bool pictureLockBitmap(PluginPictureRef handle, PluginPictureDescription* out) noexcept {
  auto* picture = objectAs<Picture>(handle);
  if (!picture || !out) return false;
  QImage& image = picture->pixels();
  // Converting in place means the plug-in writes into the picture's own pixels, in the one layout
  // it is told about.
  if (image.format() != QImage::Format_ARGB32_Premultiplied)
    image.convertTo(QImage::Format_ARGB32_Premultiplied);
  *out = PluginPictureDescription{image.width(), image.height(),
                                  static_cast<std::int32_t>(image.bytesPerLine()), image.bits()};
  return true;
}

// The pixels of a locked picture are its own, so there is nothing to hand back.
void unlockPictureDescription(PluginPictureRef) noexcept {}

PluginImage* pictureCopyImage(PluginPictureRef handle) noexcept {
  auto* picture = objectAs<Picture>(handle);
  if (!picture) return nullptr;
  try {
    // Unlike PictureLockBitmap, this converts a copy and leaves the picture's own pixels in their
    // format.
    const QImage shown = picture->toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Rows are packed with no padding: a 7 by 5 picture gives rowBytes 28 and a 140-byte block.
    const auto rowBytes = static_cast<std::size_t>(shown.width()) * 4;
    auto pixels = std::make_unique_for_overwrite<std::uint8_t[]>(
        rowBytes * static_cast<std::size_t>(shown.height()));
    for (int y = 0; y < shown.height(); ++y)
      std::memcpy(pixels.get() + rowBytes * static_cast<std::size_t>(y), shown.constScanLine(y),
                  rowBytes);
    // The pixel block is allocated first and held by unique_ptr, so if this second allocation
    // throws, the block is freed and nothing is kept.
    auto image = std::make_unique<PluginImage>(PluginImage{
        shown.width(), shown.height(), static_cast<std::int32_t>(rowBytes), pixels.get()});
    // From here the plug-in owns both, until it hands them to imageRelease.
    pixels.release();
    return image.release();
  } catch (...) {
    return nullptr;
  }
}

void imageRelease(PluginImage* image) noexcept {
  if (!image) return;
  // Frees each block in the form PictureCopyImage used: an array for the pixels and a single
  // object for the description.
  delete[] image->pixels;
  delete image;
}

PluginPictureRef pictureFromPixels(std::int32_t width, std::int32_t height, std::int32_t kind,
                                   const void* pixels, std::int32_t rowBytes) noexcept {
  // Only the two BGRA layouts are accepted. Checks on size and row length are left to
  // Picture::fromPixels, whose exceptions become null.
  if ((kind != PLUGIN_PIXELS_BGRA && kind != PLUGIN_PIXELS_BGRA_PREMULTIPLIED) || !pixels)
    return nullptr;
  PixelLayout layout;
  layout.rowBytes = rowBytes;
  // Plain BGRA keeps the layout's default alpha setting.
  if (kind == PLUGIN_PIXELS_BGRA_PREMULTIPLIED) layout.alpha = PixelLayout::Alpha::Premultiplied;
  try {
    return handOver(Picture::fromPixels(pixels, width, height, layout));
  } catch (...) {
    return nullptr;
  }
}

// Integer and Color arrays are the two kinds that cross the interface; both are 32 bits.
template <class T>
std::uint32_t bits(const T& v) {
  // Color goes out through Value(); integers are reinterpreted, so -1 goes out as 0xFFFFFFFF.
  if constexpr (std::is_same_v<T, Color>)
    return v.Value();
  else
    return static_cast<std::uint32_t>(v);
}

template <class T>
void insertElement(PluginArrayRef handle, std::int32_t index, const void* value) noexcept {
  auto* array = objectAs<Array<T>>(handle);
  // index may equal Ubound()+1, which appends. With Ubound 2, index 3 adds a fourth element and
  // index 4 is ignored.
  if (!array || !value || index < 0 || index > array->Ubound() + 1) return;
  std::uint32_t word;
  // memcpy reads the plug-in's 32 bits without assuming that the pointer is aligned.
  std::memcpy(&word, value, sizeof word);
  try {
    // Color is built from the unsigned word and Integer from its signed reading, so the word
    // 0xFFFFFFFF inserts -1.
    array->Insert(
        index,
        T(static_cast<std::conditional_t<std::is_same_v<T, Color>, std::uint32_t, std::int32_t>>(
            word)));
  } catch (...) {
  }
}

template <class T>
void getElement(PluginArrayRef handle, std::int32_t index, void* value) noexcept {
  auto* array = objectAs<Array<T>>(handle);
  if (!value) return;
  const std::uint32_t word =
      array && index >= 0 && index <= array->Ubound() ? bits((*array)[index]) : 0;
  std::memcpy(value, &word, sizeof word);
}

std::int32_t runtimeUBound(PluginArrayRef handle) noexcept {
  // Only the two element types that the services create are recognised; any other handle answers
  // -1.
  if (auto* integers = objectAs<Array<std::int32_t>>(handle))
    return static_cast<std::int32_t>(integers->Ubound());
  if (auto* colors = objectAs<Array<Color>>(handle))
    return static_cast<std::int32_t>(colors->Ubound());
  return -1;
}

PluginArrayInsertProc runtimeArrayDirectGetInsertProc(PluginArrayRef handle) noexcept {
  // The returned function repeats the type test on each call, so with another kind of array it
  // inserts nothing or reads 0.
  if (objectAs<Array<std::int32_t>>(handle)) return &insertElement<std::int32_t>;
  if (objectAs<Array<Color>>(handle)) return &insertElement<Color>;
  return nullptr;
}

PluginArrayGetProc runtimeArrayDirectGetGetProc(PluginArrayRef handle) noexcept {
  if (objectAs<Array<std::int32_t>>(handle)) return &getElement<std::int32_t>;
  if (objectAs<Array<Color>>(handle)) return &getElement<Color>;
  return nullptr;
}

PluginArrayRef runtimeArrayCreateSingleDimBoundedArray(std::int32_t type,
                                                       std::int32_t upperBound) noexcept {
  // -1 is the lowest bound accepted; any type other than the two named answers null.
  if (upperBound < -1) return nullptr;
  try {
    if (type == PLUGIN_ARRAY_INTEGER) return handOver(New<Array<std::int32_t>>(upperBound));
    if (type == PLUGIN_ARRAY_COLOR) return handOver(New<Array<Color>>(upperBound));
  } catch (...) {
  }
  return nullptr;
}

bool jobShouldStop() noexcept {
  return JobThread::shouldStop();
}

template <class F>
void* address(F* function) {
  return reinterpret_cast<void*>(function);
}

// Never destroyed: see hosts.
const std::map<std::string, void*>& services() {
  // Built once on the first lookup. Names are matched exactly, including case.
  static const os::NoDestructor<std::map<std::string, void*>> table(std::map<std::string, void*>{
      {"RegisterPluginVersion", address(&registerPluginVersion)},
      {"RuntimeVersion", address(&runtimeVersion)},
      {"PluginRegisterMethod", address(&pluginRegisterMethod)},
      {"PluginRegisterClass", address(&pluginRegisterClass)},
      {"PluginRegisterModule", address(&pluginRegisterModule)},
      {"PluginNewInstance", address(&pluginNewInstance)},
      {"PluginClassData", address(&pluginClassData)},
      {"ObjectRetain", address(&objectRetain)},
      {"ObjectRelease", address(&objectRelease)},
      {"StringFromBytes", address(&stringFromBytes)},
      {"StringFromBytesWithEncoding", address(&stringFromBytesWithEncoding)},
      {"StringBytes", address(&stringBytes)},
      {"StringRelease", address(&stringRelease)},
      {"FolderItemPosixPath", address(&folderItemPosixPath)},
      {"lockPictureDescription", address(&lockPictureDescription)},
      {"PictureLockBitmap", address(&pictureLockBitmap)},
      {"unlockPictureDescription", address(&unlockPictureDescription)},
      {"PictureCopyImage", address(&pictureCopyImage)},
      {"ImageRelease", address(&imageRelease)},
      {"PictureFromPixels", address(&pictureFromPixels)},
      {"RuntimeUBound", address(&runtimeUBound)},
      {"RuntimeArrayDirectGetInsertProc", address(&runtimeArrayDirectGetInsertProc)},
      {"RuntimeArrayDirectGetGetProc", address(&runtimeArrayDirectGetGetProc)},
      {"RuntimeArrayCreateSingleDimBoundedArray",
       address(&runtimeArrayCreateSingleDimBoundedArray)},
      {"JobShouldStop", address(&jobShouldStop)},
  });
  return *table;
}

void* resolve(const char* name) noexcept {
  PluginHost* host = currentHost();
  // With no current host there is no service at all, even for names in the table.
  if (!name || !host) return nullptr;
  try {
    // service checks hidden_ first, so a hidden name answers null even though the table holds it.
    return host->service(name);
  } catch (...) {
    return nullptr;
  }
}

std::vector<PluginProperty> readProperties(const PluginPropertyDefinition* table,
                                           std::uint32_t count) {
  std::vector<PluginProperty> properties;
  // A null table gives an empty list whatever count says.
  for (std::uint32_t i = 0; table && i < count; ++i) {
    const PluginPropertyDefinition& p = table[i];
    properties.push_back(
        PluginProperty{cString(p.name), cString(p.type), p.flags, p.getter, p.setter, p.position});
  }
  return properties;
}

}  // namespace

PluginHost::PluginHost() {
  // Appending makes the newest host current unless a load is in progress.
  hosts().lock()->live.push_back(this);
}

PluginHost::~PluginHost() {
  // Erasing on destruction means currentHost never returns a destroyed host.
  std::erase(hosts().lock()->live, this);
}

PluginHost& PluginHost::current() {
  PluginHost* host = currentHost();
  if (!host) throw NilObjectException("no plug-in host");
  return *host;
}

PluginResolver PluginHost::resolver() noexcept {
  return &resolve;
}

std::int32_t PluginHost::load(const std::string& path) {
  // RTLD_NOW makes unresolved symbols fail here instead of at their first call, and RTLD_LOCAL
  // keeps the plug-in's symbols from resolving for later loads. The handle is never closed.
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) throw IOException(cString(dlerror()));
  auto entry = reinterpret_cast<PluginEntryPoint>(dlsym(module, PLUGIN_ENTRY_POINT_NAME));
  if (!entry) throw FunctionNotFoundException(PLUGIN_ENTRY_POINT_NAME " in " + path);
  PluginHost* before = nullptr;
  { before = std::exchange(hosts().lock()->loading, this); }
  // An entry point that throws must not leave this host current for every later lookup.
  const LoadingMark mark(before);
  return entry(resolver());
}

bool PluginHost::readsOldMethodTables() const {
  // A hidden RuntimeVersion also selects the old tables, as does a version below 5.9.
  return hidden_.contains("RuntimeVersion") || version_ < 5.9;
}

void* PluginHost::service(const std::string& name) const {
  if (hidden_.contains(name)) return nullptr;
  const auto found = services().find(name);
  return found == services().end() ? nullptr : found->second;
}

std::vector<PluginMethod> PluginHost::readMethods(const void* table, std::uint32_t count) const {
  std::vector<PluginMethod> methods;
  for (std::uint32_t i = 0; table && i < count; ++i) {
    // The two layouts have different strides, so this choice decides where each row starts, not
    // only which fields are read.
    if (readsOldMethodTables()) {
      const auto& m = static_cast<const PluginOldMethodDefinition*>(table)[i];
      // Old rows have no flags field, so flags is 0.
      methods.push_back(PluginMethod{m.function, m.setter, cString(m.declaration), 0});
    } else {
      const auto& m = static_cast<const PluginMethodDefinition*>(table)[i];
      methods.push_back(PluginMethod{m.function, m.setter, cString(m.declaration), m.flags});
    }
  }
  return methods;
}

void PluginHost::addEntry(const std::string& declaration, PluginFunction function) {
  // A later registration of the same declaration replaces the earlier function.
  entries_[declaration] = function;
}

void PluginHost::registerMethod(const PluginMethodDefinition& definition) {
  globals_.push_back(PluginMethod{definition.function, definition.setter,
                                  cString(definition.declaration), definition.flags});
  // Global methods are filed under the declaration alone, with no name prefix.
  addEntry(globals_.back().declaration, definition.function);
}

void PluginHost::registerClass(const PluginClassDefinition& definition) {
  auto cls = std::make_shared<PluginClass>();
  cls->name = cString(definition.name);
  cls->version = definition.version;
  cls->flags = definition.flags;
  cls->dataSize = definition.dataSize;
  cls->initializer = definition.initializer;
  cls->finalizer = definition.finalizer;
  cls->properties = readProperties(definition.properties, definition.propertyCount);
  cls->methods = readMethods(definition.methods, definition.methodCount);
  // These are added even when null, so a lookup of "Name.__init" then answers null, just as for an
  // unknown name.
  addEntry(cls->name + ".__init", reinterpret_cast<PluginFunction>(cls->initializer));
  addEntry(cls->name + ".__exit", reinterpret_cast<PluginFunction>(cls->finalizer));
  for (const PluginMethod& m : cls->methods) addEntry(cls->name + "." + m.declaration, m.function);
  // Registering the same name again replaces the class here, but instances made earlier keep the
  // old record through their shared pointer.
  classes_[cls->name] = std::move(cls);
}

bool PluginHost::registerModule(const PluginModuleDefinition& definition) {
  PluginModule module;
  module.name = cString(definition.name);
  module.version = definition.version;
  module.methods = readMethods(definition.methods, definition.methodCount);
  for (std::uint32_t i = 0; definition.constants && i < definition.constantCount; ++i)
    module.constants.push_back(cString(definition.constants[i].declaration));
  module.properties = readProperties(definition.properties, definition.propertyCount);
  for (const PluginMethod& m : module.methods)
    addEntry(module.name + "." + m.declaration, m.function);
  modules_[module.name] = std::move(module);
  // Nothing above reports a failure, so only a thrown exception prevents true.
  return true;
}

const PluginClass* PluginHost::findClass(const std::string& name) const {
  const auto found = classes_.find(name);
  return found == classes_.end() ? nullptr : found->second.get();
}

const PluginModule* PluginHost::findModule(const std::string& name) const {
  const auto found = modules_.find(name);
  return found == modules_.end() ? nullptr : &found->second;
}

Ref<PluginInstance> PluginHost::allocateInstance(const std::string& className) const {
  const auto found = classes_.find(className);
  // The instance shares the class record, so the record lasts as long as the instance does.
  return found == classes_.end() ? nullptr : New<PluginInstance>(found->second);
}

Ref<PluginInstance> PluginHost::newInstance(const std::string& className) const {
  Ref<PluginInstance> instance = allocateInstance(className);
  if (instance && instance->pluginClass().initializer)
    instance->pluginClass().initializer(pluginHandle(instance.get()));
  return instance;
}

std::vector<PluginFunction> PluginHost::RuntimeAllocatePluginEntrypointsTable(
    std::size_t count) const {
  // Every entry starts null; the application fills the table through
  // RuntimeLookupPluginEntrypoint.
  return std::vector<PluginFunction>(count, nullptr);
}

PluginFunction PluginHost::RuntimeLookupPluginEntrypoint(const std::string& declaration) const {
  const auto found = entries_.find(declaration);
  return found == entries_.end() ? nullptr : found->second;
}

PluginStringRef PluginHost::newString(const String& value) {
  // The handle carries the single reference that handOver passes on.
  return reinterpret_cast<PluginStringRef>(handOver(New<PluginString>(value)));
}

String PluginHost::stringValue(PluginStringRef handle) {
  auto* string = objectAs<PluginString>(reinterpret_cast<PluginObjectRef>(handle));
  // A handle that is not a PluginString reads as an empty String.
  return string ? string->value() : String();
}

}  // namespace rt
