// TL_Reveal.scpt: shows the file named by its one argument, a colon-separated absolute path,
// selected in the user's file manager. Asks the desktop's file manager over D-Bus and, when
// none answers, opens the containing folder with the default handler for folders. The activation
// token it was started with (XDG_ACTIVATION_TOKEN, else DESKTOP_STARTUP_ID) goes to the file
// manager, so that its window comes forward: as the startup identifier of the D-Bus call, and
// in the environment of a folder handler started here, which inherits it.
#include <gio/gio.h>

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "resources/scripts/ScriptArgument.h"

namespace {

// The token this script was started with; empty when none.
const char* startupToken() {
  for (const char* name : {"XDG_ACTIVATION_TOKEN", "DESKTOP_STARTUP_ID"}) {
    const char* token = std::getenv(name);
    if (token && *token && g_utf8_validate(token, -1, nullptr)) return token;
  }
  return "";
}

bool showItem(const char* uri) {
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (bus) {
    const char* uris[] = {uri, nullptr};
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
        "org.freedesktop.FileManager1", "ShowItems", g_variant_new("(^ass)", uris, startupToken()),
        nullptr, G_DBUS_CALL_FLAGS_NONE, 10000, nullptr, &error);
    g_object_unref(bus);
    if (reply) {
      g_variant_unref(reply);
      return true;
    }
  }
  std::fprintf(stderr, "No file manager showed the item: %s\n", error->message);
  g_error_free(error);
  return false;
}

bool openFolder(GFile* file) {
  GFile* parent = g_file_get_parent(file);
  if (!parent) return false;
  char* uri = g_file_get_uri(parent);
  GError* error = nullptr;
  const bool opened = g_app_info_launch_default_for_uri(uri, nullptr, &error);
  if (!opened) {
    std::fprintf(stderr, "Cannot open the folder: %s\n", error->message);
    g_error_free(error);
  }
  g_free(uri);
  g_object_unref(parent);
  return opened;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<std::filesystem::path> path = scriptPathArgument(argc, argv);
  if (!path) return 2;
  GFile* file = g_file_new_for_path(path->c_str());
  char* uri = g_file_get_uri(file);
  const bool shown = showItem(uri) || openFolder(file);
  g_free(uri);
  g_object_unref(file);
  return shown ? 0 : 1;
}
