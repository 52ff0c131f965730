#include "app/DesktopLaunch.h"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include "platform/corefoundation/LaunchServices.h"
#include "runtime/core/Logging.h"

namespace {

constexpr std::uint32_t kAllRoles = 0xFFFFFFFF;

bool launch(GAppInfo* app, const rt::FolderItem& file) {
  GFile* gfile = g_file_new_for_path(file.path().c_str());
  GList* files = g_list_append(nullptr, gfile);
  GError* error = nullptr;
  const bool launched = g_app_info_launch(app, files, nullptr, &error);
  if (!launched) {
    qCWarning(lcApp, "Cannot launch the editor: %s", error->message);
    g_error_free(error);
  }
  g_list_free(files);
  g_object_unref(gfile);
  return launched;
}

}  // namespace

bool DesktopLaunch::OpenWithDefault(const rt::Ref<rt::FolderItem>& file) {
  rt::Ref<rt::FolderItem> entry = LaunchServices::FindAppForItem(file, kAllRoles);
  if (!entry) return false;
  GDesktopAppInfo* app = g_desktop_app_info_new_from_filename(entry->path().c_str());
  if (!app) return false;
  const bool launched = launch(G_APP_INFO(app), *file);
  g_object_unref(app);
  return launched;
}
