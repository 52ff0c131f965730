/*
 * Answers a file's default application through GIO. The record's path gives a content type, the
 * type gives the default GAppInfo, and that app's desktop entry file is returned as an FSRef and,
 * when asked for, as a file URL. GLib objects and strings are held in unique_ptrs whose deleters
 * unref or free them.
 */
#include "os/corefoundation/LaunchServices.h"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include <memory>
#include <string>

#include "os/corefoundation/CFRuntime.h"
#include "os/corefoundation/CFString.h"

namespace {

template <class T>
struct GObjectDeleter {
  void operator()(T* object) const { g_object_unref(object); }
};
template <class T>
using GObjectPtr = std::unique_ptr<T, GObjectDeleter<T>>;

struct GFreeDeleter {
  void operator()(gchar* text) const { g_free(text); }
};
using GText = std::unique_ptr<gchar, GFreeDeleter>;

// The file's content type as the desktop sees it: by name and, where needed, by contents.
std::string contentType(const std::string& path) {
  GObjectPtr<GFile> file(g_file_new_for_path(path.c_str()));
  GObjectPtr<GFileInfo> info(g_file_query_info(file.get(), G_FILE_ATTRIBUTE_STANDARD_CONTENT_TYPE,
                                               G_FILE_QUERY_INFO_NONE, nullptr, nullptr));
  const char* type = info ? g_file_info_get_content_type(info.get()) : nullptr;
  // When the query fails or carries no type, the type is guessed from the file name alone, with no
  // data passed.
  if (type) return type;
  GText guessed(g_content_type_guess(path.c_str(), nullptr, 0, nullptr));
  return guessed ? guessed.get() : "";
}

}  // namespace

OSStatus LSGetApplicationForItem(const FSRef* item, LSRolesMask, FSRef* outApp,
                                 CFURLRef* outAppURL) {
  // Cleared first so the caller sees null on every failure path.
  if (outAppURL) *outAppURL = nullptr;
  auto path = FSRefPath(item);
  if (!path || (!outApp && !outAppURL)) return paramErr;
  const std::string type = contentType(*path);
  if (type.empty()) return kLSApplicationNotFoundErr;
  GObjectPtr<GAppInfo> app(g_app_info_get_default_for_type(type.c_str(), FALSE));
  // No default at all, or an app not backed by a desktop entry, gives no filename and is reported
  // as not found.
  const char* entry = G_IS_DESKTOP_APP_INFO(app.get())
                          ? g_desktop_app_info_get_filename(G_DESKTOP_APP_INFO(app.get()))
                          : nullptr;
  if (!entry) return kLSApplicationNotFoundErr;
  // Any nonzero status from FSPathMakeRef, such as for a vanished entry file, becomes
  // kLSApplicationNotFoundErr, and outAppURL is left null.
  if (outApp && FSPathMakeRef(reinterpret_cast<const std::uint8_t*>(entry), outApp, nullptr))
    return kLSApplicationNotFoundErr;
  if (outAppURL) {
    CFStringRef text = CFStringFromUTF8(entry);
    *outAppURL = CFURLCreateWithFileSystemPath(nullptr, text, kCFURLPOSIXPathStyle, false);
    CFRelease(text);
  }
  return noErr;
}
