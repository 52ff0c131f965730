/*
 * OpenWithDefault checks that something is at the path and asks LaunchServices for the file's
 * application entry. It builds a GIO application from that entry's file, and launch starts it on
 * the one file with the prepared environment.
 */
#include "app/DesktopLaunch.h"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#include <sys/stat.h>

#include "platform/corefoundation/LaunchServices.h"
#include "runtime/core/Logging.h"
#include "runtime/ui/Activation.h"

namespace {

constexpr std::uint32_t kAllRoles = 0xFFFFFFFF;

bool launch(GAppInfo* app, const std::string& path,
            const rt::Activation::Environment& environment) {
  GFile* gfile = g_file_new_for_path(path.c_str());
  GList* files = g_list_append(nullptr, gfile);
  GError* error = nullptr;
  // The editor comes forward as a program started by the user's command.
  GAppLaunchContext* context = g_app_launch_context_new();
  // The set and unset lists change only the launch context, so only the started program sees them;
  // unsets are applied after sets.
  for (const auto& [name, value] : environment.set)
    g_app_launch_context_setenv(context, name.c_str(), value.c_str());
  for (const std::string& name : environment.unset)
    g_app_launch_context_unsetenv(context, name.c_str());
  const bool launched = g_app_info_launch(app, files, context, &error);
  g_object_unref(context);
  // On failure the message is logged and the error freed; the file list and file are released in
  // either case.
  if (!launched) {
    qCWarning(lcApp, "Cannot launch the editor: %s", error->message);
    g_error_free(error);
  }
  g_list_free(files);
  g_object_unref(gfile);
  return launched;
}

}  // namespace

DesktopLaunch::Outcome DesktopLaunch::OpenWithDefault(
    const std::string& path, const rt::Activation::Environment& environment) {
  struct stat info {};
  // Because this uses lstat, a dangling symbolic link still counts as present; only an empty path
  // gives missing.
  if (::lstat(path.c_str(), &info) != 0) return Outcome::missing;
  rt::Ref<rt::FolderItem> entry =
      LaunchServices::FindAppForItem(rt::New<rt::FolderItem>(path), kAllRoles);
  if (!entry) return Outcome::noApplication;
  GDesktopAppInfo* app = g_desktop_app_info_new_from_filename(entry->path().c_str());
  if (!app) return Outcome::noApplication;
  const bool launched = launch(G_APP_INFO(app), path, environment);
  g_object_unref(app);
  // A failed start is reported the same as having no registered application.
  return launched ? Outcome::launched : Outcome::noApplication;
}
