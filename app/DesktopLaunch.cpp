#include "app/DesktopLaunch.h"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include "platform/corefoundation/LaunchServices.h"
#include "runtime/core/Logging.h"
#include "runtime/ui/Activation.h"

namespace {

constexpr std::uint32_t kAllRoles = 0xFFFFFFFF;

bool launch(GAppInfo* app, const rt::FolderItem& file) {
  GFile* gfile = g_file_new_for_path(file.path().c_str());
  GList* files = g_list_append(nullptr, gfile);
  GError* error = nullptr;
  // The editor comes forward as a program started by the user's command.
  GAppLaunchContext* context = g_app_launch_context_new();
  const rt::Activation::Environment environment = rt::Activation::forLaunch();
  for (const auto& [name, value] : environment.set)
    g_app_launch_context_setenv(context, name.c_str(), value.c_str());
  for (const std::string& name : environment.unset)
    g_app_launch_context_unsetenv(context, name.c_str());
  const bool launched = g_app_info_launch(app, files, context, &error);
  g_object_unref(context);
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
