/*
 * Builds bundle objects from three sources: a desktop entry file, a folder holding an Info.plist,
 * or one of a few fixed framework identifiers. Each becomes a __CFBundle that holds its path, its
 * kind and an information dictionary it owns. An Info.plist is parsed with libplist and converted
 * recursively into arrays, dictionaries, numbers, strings, data and dates. A depth cap makes a
 * list that nests too deep be dropped and freed without recursion. A desktop entry is read with
 * GLib's key-file parser. Bundles looked up by identifier, and the main bundle, are kept in
 * statics for the whole run, and a framework bundle answers symbol lookups from the framework
 * registry.
 */
#include "os/corefoundation/CFBundle.h"

#include <glib.h>
#include <plist/plist.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "os/NoDestructor.h"
#include "os/corefoundation/CFNumber.h"
#include "os/corefoundation/CFRuntime.h"
#include "os/corefoundation/CFString.h"
#include "os/corefoundation/FrameworkRegistry.h"

// Every constructor call in this file passes a dictionary that was just created, so the bundle
// owns exactly one count on info.
struct __CFBundle : CFRuntimeBase {
  __CFBundle(std::string p, bool folder, std::string fw, CFDictionaryRef i)
      : CFRuntimeBase(CFBundleGetTypeID()),
        path(std::move(p)),
        isFolder(folder),
        framework(std::move(fw)),
        info(i) {}
  ~__CFBundle() override { CFRelease(info); }
  std::string path;  // the folder or desktop entry; empty for a framework
  // True only for folder bundles, the main bundle included; the URL helpers and the executable
  // lookup refuse any bundle where it is false.
  bool isFolder;
  std::string framework;  // the registry's framework name, for a framework
  // Never null in any bundle built here: creators either give up when no dictionary was read or
  // pass newDictionary().
  CFDictionaryRef info;
};

namespace {

// Owns one count of a Core Foundation object for the length of a scope.
struct Owned {
  CFTypeRef ref;
  // Copying is deleted so that the single count is released exactly once.
  explicit Owned(CFTypeRef r) : ref(r) {}
  ~Owned() { CFRelease(ref); }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
};

CFMutableDictionaryRef newDictionary() {
  return CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks,
                                   &kCFTypeDictionaryValueCallBacks);
}

// The dictionary keeps its own counts on both strings, so releasing the local counts at the end of
// the scope leaves the entry alive.
void setString(CFMutableDictionaryRef dict, const char* key, const std::string& value) {
  Owned k(CFStringFromUTF8(key)), v(CFStringFromUTF8(value));
  CFDictionarySetValue(dict, k.ref, v.ref);
}

// Deeper than any information dictionary nests: a property list nested deeper is refused whole,
// so that reading one takes bounded stack, whatever the file holds.
constexpr int kMaxPlistDepth = 512;

// Declared ahead because the array and dictionary converters recurse through it, one depth level
// per container.
CFTypeRef fromPlist(plist_t node, int depth, bool& tooDeep);

// Items that convert to null are skipped, so the result can be shorter than the node. When tooDeep
// is set, the partial array is still returned, and the caller throws it away.
CFTypeRef arrayFromPlist(plist_t node, int depth, bool& tooDeep) {
  CFMutableArrayRef array = CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks);
  // Checking tooDeep on every pass stops the walk as soon as any descendant goes past the cap.
  for (uint32_t i = 0; i < plist_array_get_size(node) && !tooDeep; ++i) {
    Owned item(fromPlist(plist_array_get_item(node, i), depth + 1, tooDeep));
    if (item.ref) CFArrayAppendValue(array, item.ref);
  }
  return array;
}

CFTypeRef dictionaryFromPlist(plist_t node, int depth, bool& tooDeep) {
  CFMutableDictionaryRef dict = newDictionary();
  plist_dict_iter it = nullptr;
  plist_dict_new_iter(node, &it);
  while (!tooDeep) {
    char* key = nullptr;
    plist_t value = nullptr;
    plist_dict_next_item(node, it, &key, &value);
    // The iterator reports the end with a null key; the key it does return is a copy that this
    // loop frees.
    if (!key) break;
    Owned k(CFStringFromUTF8(key)), v(fromPlist(value, depth + 1, tooDeep));
    if (v.ref) CFDictionarySetValue(dict, k.ref, v.ref);
    free(key);
  }
  free(it);
  return dict;
}

// Null for a node of no Core Foundation kind; null, with tooDeep set, for containers nested
// deeper than kMaxPlistDepth.
CFTypeRef fromPlist(plist_t node, int depth, bool& tooDeep) {
  const plist_type type = plist_get_node_type(node);
  // Only containers count against the cap. For example, the root dictionary is at depth 0, so a
  // container 512 levels below it trips the flag, while a string at that depth would still
  // convert.
  if ((type == PLIST_ARRAY || type == PLIST_DICT) && depth >= kMaxPlistDepth) tooDeep = true;
  if (tooDeep) return nullptr;
  switch (type) {
    case PLIST_BOOLEAN: {
      uint8_t value = 0;
      plist_get_bool_val(node, &value);
      // The shared boolean constants are handed out with an extra count, so the caller's release
      // balances it like any newly created object.
      return CFRetain(value ? static_cast<CFTypeRef>(kCFBooleanTrue) : kCFBooleanFalse);
    }
    case PLIST_UINT: {
      uint64_t value = 0;
      plist_get_uint_val(node, &value);
      const auto signedValue = static_cast<int64_t>(value);
      return CFNumberCreate(nullptr, kCFNumberSInt64Type, &signedValue);
    }
    case PLIST_REAL: {
      double value = 0;
      plist_get_real_val(node, &value);
      return CFNumberCreate(nullptr, kCFNumberFloat64Type, &value);
    }
    case PLIST_STRING: {
      char* value = nullptr;
      plist_get_string_val(node, &value);
      // A string node without a value becomes an empty string, so the container does not skip it.
      CFStringRef string = CFStringFromUTF8(value ? value : "");
      free(value);
      return string;
    }
    case PLIST_DATA: {
      char* bytes = nullptr;
      uint64_t length = 0;
      plist_get_data_val(node, &bytes, &length);
      CFDataRef data = CFDataCreate(nullptr, reinterpret_cast<const std::uint8_t*>(bytes), length);
      free(bytes);
      return data;
    }
    case PLIST_DATE: {
      int32_t sec = 0, usec = 0;
      plist_get_date_val(node, &sec, &usec);
      // Seconds and microseconds are merged into one double: for example, sec 10 and usec 500000
      // give 10.5.
      return CFDateCreate(nullptr, sec + usec / 1e6);
    }
    case PLIST_ARRAY:
      return arrayFromPlist(node, depth, tooDeep);
    case PLIST_DICT:
      return dictionaryFromPlist(node, depth, tooDeep);
    // Any other node kind yields null, and the enclosing container leaves it out.
    default:
      return nullptr;
  }
}

// A container's last array item or first dictionary value; null for a node without children.
plist_t someChild(plist_t node) {
  switch (plist_get_node_type(node)) {
    case PLIST_ARRAY: {
      const uint32_t size = plist_array_get_size(node);
      return size ? plist_array_get_item(node, size - 1) : nullptr;
    }
    case PLIST_DICT: {
      plist_dict_iter it = nullptr;
      plist_dict_new_iter(node, &it);
      char* key = nullptr;
      plist_t value = nullptr;
      plist_dict_next_item(node, it, &key, &value);
      free(key);
      free(it);
      return value;
    }
    default:
      return nullptr;
  }
}

// Frees a property list one childless node at a time, from the bottom up, however deep it
// nests: plist_free recurses as deep as the list does.
void freeFlat(plist_t root) {
  std::vector<plist_t> path{root};
  while (!path.empty()) {
    // Descends until it reaches a childless node. For a root {a: [x]}, path grows to root, array,
    // x; x is removed from the array, then the empty array is removed from root, and root is freed
    // last.
    const plist_t node = path.back();
    if (const plist_t child = someChild(node)) {
      path.push_back(child);
      continue;
    }
    path.pop_back();
    // Only the root is freed directly; every other node leaves through its parent's remove call,
    // so the stack never holds more than one path.
    if (path.empty()) {
      plist_free(node);
    } else if (plist_get_node_type(path.back()) == PLIST_ARRAY) {
      plist_array_remove_item(path.back(), plist_array_get_size(path.back()) - 1);
    } else {
      char* key = nullptr;
      // The key is read from the child while it is still attached, which is why the child must be
      // removed from the dictionary after this call and not before.
      plist_dict_get_item_key(node, &key);
      plist_dict_remove_item(path.back(), key);
      free(key);
    }
  }
}

// stat follows symbolic links, so a link to a regular file counts; any stat failure gives false.
bool isFile(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool isFolder(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Tries the folder root first, then Resources/. A place is skipped when it cannot be read, does
// not parse, is not a dictionary at the top, or nests too deep. The result is null only when both
// places fail.
CFDictionaryRef readInfoPlist(const std::string& folder) {
  for (const char* place : {"/Info.plist", "/Resources/Info.plist"}) {
    gchar* text = nullptr;
    gsize length = 0;
    if (!g_file_get_contents((folder + place).c_str(), &text, &length, nullptr)) continue;
    plist_t root = nullptr;
    // An Info.plist is XML or binary; these two calls read alike in every libplist 2.
    const auto size = static_cast<uint32_t>(length);
    if (plist_is_binary(text, size)) {
      plist_from_bin(text, size, &root);
    } else {
      plist_from_xml(text, size, &root);
    }
    g_free(text);
    if (!root) continue;
    bool tooDeep = false;
    CFTypeRef dict =
        plist_get_node_type(root) == PLIST_DICT ? fromPlist(root, 0, tooDeep) : nullptr;
    // A list that is too deep is freed with freeFlat, because plist_free would recurse as deep as
    // the list. The partly built dictionary is dropped too.
    if (tooDeep) {
      freeFlat(root);
      CFRelease(dict);
      continue;
    }
    plist_free(root);
    // A root that is not a dictionary leaves dict null, and the search goes on to the next place.
    if (dict) return static_cast<CFDictionaryRef>(dict);
  }
  return nullptr;
}

// The desktop id: the entry's path below an applications folder of the XDG data folders,
// '/' written as '-'; the file name for an entry elsewhere.
std::string desktopID(const std::string& path) {
  std::vector<std::string> folders{g_get_user_data_dir()};
  for (auto dirs = g_get_system_data_dirs(); *dirs; ++dirs) folders.emplace_back(*dirs);
  for (std::string folder : folders) {
    folder += "/applications/";
    // Requiring path to be longer than folder ensures a non-empty id after the prefix.
    if (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0) {
      std::string id = path.substr(folder.size());
      for (char& c : id)
        if (c == '/') c = '-';
      return id;
    }
  }
  // With no '/', rfind returns npos, and npos + 1 wraps to 0, so the whole path is kept.
  return path.substr(path.rfind('/') + 1);
}

// Gives null unless the file loads and has the desktop group. Name and Exec are copied only when
// present, so the dictionary always has the identifier and package type but may lack the other two
// keys.
CFDictionaryRef readDesktopEntry(const std::string& path) {
  GKeyFile* entry = g_key_file_new();
  if (!g_key_file_load_from_file(entry, path.c_str(), G_KEY_FILE_NONE, nullptr) ||
      !g_key_file_has_group(entry, G_KEY_FILE_DESKTOP_GROUP)) {
    g_key_file_free(entry);
    return nullptr;
  }
  CFMutableDictionaryRef dict = newDictionary();
  setString(dict, "CFBundleIdentifier", desktopID(path));
  setString(dict, "CFBundlePackageType", "APPL");
  for (auto [key, field] : {std::pair{"CFBundleName", G_KEY_FILE_DESKTOP_KEY_NAME},
                            std::pair{"CFBundleExecutable", G_KEY_FILE_DESKTOP_KEY_EXEC}}) {
    if (gchar* value = g_key_file_get_string(entry, G_KEY_FILE_DESKTOP_GROUP, field, nullptr)) {
      setString(dict, key, value);
      g_free(value);
    }
  }
  g_key_file_free(entry);
  return dict;
}

// A path ending in .desktop is read as an entry only if it is a regular file; any other path must
// be a folder with a readable Info.plist, and everything else gives null.
CFBundleRef bundleAt(const std::string& path) {
  if (path.ends_with(".desktop") && isFile(path)) {
    CFDictionaryRef info = readDesktopEntry(path);
    return info ? new __CFBundle(path, false, "", info) : nullptr;
  }
  if (!isFolder(path)) return nullptr;
  CFDictionaryRef info = readInfoPlist(path);
  return info ? new __CFBundle(path, true, "", info) : nullptr;
}

std::optional<std::string> pathOf(CFURLRef url) {
  std::vector<std::uint8_t> buffer(4096);
  // A failed conversion, for example when the path does not fit in the 4096-byte buffer, becomes
  // nullopt, and the callers return null.
  if (!CFURLGetFileSystemRepresentation(url, true, buffer.data(), buffer.size()))
    return std::nullopt;
  return std::string(reinterpret_cast<const char*>(buffer.data()));
}

CFURLRef urlOf(const std::string& path, bool folder) {
  Owned text(CFStringFromUTF8(path));
  return CFURLCreateWithFileSystemPath(nullptr, static_cast<CFStringRef>(text.ref),
                                       kCFURLPOSIXPathStyle, folder);
}

// Only folder bundles qualify, and the subfolder must exist. An empty sub names the bundle folder
// itself.
CFURLRef folderURL(CFBundleRef bundle, const char* sub) {
  if (!bundle || !bundle->isFolder) return nullptr;
  const std::string path = bundle->path + sub;
  return isFolder(path) ? urlOf(path, true) : nullptr;
}

std::string mainBundlePath() {
  std::vector<char> exe(4096);
  // readlink does not add a terminator, so the returned length sizes the string. A failure (-1)
  // gives an empty string, which falls through to "/".
  const ssize_t length = readlink("/proc/self/exe", exe.data(), exe.size() - 1);
  std::string path(exe.data(), length > 0 ? length : 0);
  // For example, /opt/app/bin/tool loses its file name to give /opt/app/bin, and then the trailing
  // /bin to give /opt/app.
  path = path.substr(0, path.rfind('/'));
  if (path.ends_with("/bin")) path.resize(path.size() - 4);
  return path.empty() ? "/" : path;
}

// Maps the three accepted identifiers to framework names in the registry; any other identifier
// gives null, so no bundle is made for it.
const char* frameworkFor(const std::string& identifier) {
  static const std::map<std::string, const char*> frameworks{
      {"com.apple.Carbon", "Carbon.framework"},
      {"com.apple.Cocoa", "Cocoa.framework"},
      {"com.apple.CoreFoundation", "CoreFoundation.framework"}};
  auto it = frameworks.find(identifier);
  return it == frameworks.end() ? nullptr : it->second;
}

}  // namespace

// The description uses the path and falls back to the framework name, because framework bundles
// have an empty path.
CFTypeID CFBundleGetTypeID() {
  static const CFRuntimeClass cls{
      "CFBundle", nullptr, nullptr, nullptr, [](CFTypeRef b) -> std::string {
        auto bundle = static_cast<const __CFBundle*>(b);
        return "CFBundle " + (bundle->path.empty() ? bundle->framework : bundle->path);
      }};
  static const CFTypeID id = CFRuntimeRegisterClass(&cls);
  return id;
}

CFBundleRef CFBundleCreate(CFAllocatorRef, CFURLRef url) {
  auto path = url ? pathOf(url) : std::nullopt;
  return path ? bundleAt(*path) : nullptr;
}

// Names are sorted so the result order does not depend on the directory's order. Entries that are
// not bundles are skipped, and the type argument is ignored. The result is null only when the
// directory cannot be opened.
CFArrayRef CFBundleCreateBundlesFromDirectory(CFAllocatorRef, CFURLRef directory, CFStringRef) {
  auto path = directory ? pathOf(directory) : std::nullopt;
  GDir* dir = path ? g_dir_open(path->c_str(), 0, nullptr) : nullptr;
  if (!dir) return nullptr;
  std::vector<std::string> names;
  while (const char* name = g_dir_read_name(dir)) names.emplace_back(name);
  g_dir_close(dir);
  std::sort(names.begin(), names.end());
  CFMutableArrayRef array = CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks);
  for (const auto& name : names) {
    Owned bundle(bundleAt(*path + "/" + name));
    if (bundle.ref) CFArrayAppendValue(array, bundle.ref);
  }
  return array;
}

CFBundleRef CFBundleGetBundleWithIdentifier(CFStringRef identifier) {
  // Get answers live for the run.
  static os::NoDestructor<os::Guarded<std::map<std::string, CFBundleRef>>> answers;
  const char* framework = identifier ? frameworkFor(CFStringToUTF8(identifier)) : nullptr;
  if (!framework) return nullptr;
  // The lock is held across lookup and creation, so callers on different threads asking for the
  // same framework get one object.
  const auto found = answers->lock();
  // operator[] inserts a null slot the first time, and that slot is filled just below.
  CFBundleRef& bundle = (*found)[framework];
  if (!bundle) bundle = new __CFBundle("", false, framework, newDictionary());
  return bundle;
}

CFBundleRef CFBundleGetMainBundle() {
  // The static is initialised once, even with concurrent first calls. With no Info.plist, an empty
  // dictionary keeps info non-null.
  static const CFBundleRef main = [] {
    const std::string path = mainBundlePath();
    CFDictionaryRef info = readInfoPlist(path);
    return new __CFBundle(path, true, "", info ? info : newDictionary());
  }();
  return main;
}

CFDictionaryRef CFBundleGetInfoDictionary(CFBundleRef bundle) {
  return bundle ? bundle->info : nullptr;
}

CFTypeRef CFBundleGetValueForInfoDictionaryKey(CFBundleRef bundle, CFStringRef key) {
  return bundle ? CFDictionaryGetValue(bundle->info, key) : nullptr;
}

// Returns the stored string without adding a count. A value of any other type gives null.
CFStringRef CFBundleGetIdentifier(CFBundleRef bundle) {
  if (!bundle) return nullptr;
  Owned key(CFStringFromUTF8("CFBundleIdentifier"));
  CFTypeRef value = CFDictionaryGetValue(bundle->info, key.ref);
  return CFGetTypeID(value) == CFStringGetTypeID() ? static_cast<CFStringRef>(value) : nullptr;
}

CFURLRef CFBundleCopyBundleURL(CFBundleRef bundle) {
  return bundle && !bundle->path.empty() ? urlOf(bundle->path, bundle->isFolder) : nullptr;
}

// Only folder bundles are searched, under bin/ named by CFBundleExecutable. For example, /opt/app
// with "tool" gives /opt/app/bin/tool, returned only if it is a regular file.
CFURLRef CFBundleCopyExecutableURL(CFBundleRef bundle) {
  if (!bundle || !bundle->isFolder) return nullptr;
  Owned key(CFStringFromUTF8("CFBundleExecutable"));
  auto name = static_cast<CFStringRef>(CFDictionaryGetValue(bundle->info, key.ref));
  if (CFGetTypeID(name) != CFStringGetTypeID()) return nullptr;
  const std::string path = bundle->path + "/bin/" + CFStringToUTF8(name);
  return isFile(path) ? urlOf(path, false) : nullptr;
}

CFURLRef CFBundleCopyPrivateFrameworksURL(CFBundleRef bundle) {
  return folderURL(bundle, "/Plugins");
}

CFURLRef CFBundleCopyResourcesDirectoryURL(CFBundleRef bundle) {
  return folderURL(bundle, "/Resources");
}

CFURLRef CFBundleCopySupportFilesDirectoryURL(CFBundleRef bundle) {
  return folderURL(bundle, "");
}

void* CFBundleGetDataPointerForName(CFBundleRef bundle, CFStringRef name) {
  // Only framework bundles have a non-empty framework name, so every other bundle answers null
  // before the registry is asked.
  if (!bundle || bundle->framework.empty() || !name) return nullptr;
  return const_cast<void*>(os::FrameworkRegistry::data(bundle->framework, CFStringToUTF8(name)));
}

void* CFBundleGetFunctionPointerForName(CFBundleRef bundle, CFStringRef name) {
  if (!bundle || bundle->framework.empty() || !name) return nullptr;
  return reinterpret_cast<void*>(
      os::FrameworkRegistry::function(bundle->framework, CFStringToUTF8(name)));
}

// True only for framework bundles; the check matches the one in the two lookups above.
Boolean CFBundleLoadExecutable(CFBundleRef bundle) {
  return bundle && !bundle->framework.empty();
}

Boolean CFBundleLoadExecutableAndReturnError(CFBundleRef bundle, CFErrorRef* error) {
  // Clearing the error first means a caller sees null on success, and on failure it owns the one
  // count of the new error.
  if (error) *error = nullptr;
  if (CFBundleLoadExecutable(bundle)) return true;
  if (error) {
    Owned domain(CFStringFromUTF8("NSCocoaErrorDomain"));
    *error = CFErrorCreate(nullptr, static_cast<CFStringRef>(domain.ref), 3584,
                           "The bundle's executable cannot be loaded into this application.");
  }
  return false;
}
