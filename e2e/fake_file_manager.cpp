// A stand-in for the desktop's file manager on a private session bus: owns
// org.freedesktop.FileManager1 and appends each ShowItems call's URIs, one a line, to the file
// named by its argument. It prints "ready" once the name is its own. With --silent before the
// file it logs the calls but never answers them, as a file manager that hangs.
#include <gio/gio.h>

#include <cstdio>

namespace {

constexpr const char* kInterface =
    "<node><interface name='org.freedesktop.FileManager1'>"
    "<method name='ShowItems'><arg type='as' name='uris' direction='in'/>"
    "<arg type='s' name='startup_id' direction='in'/></method>"
    "</interface></node>";

const char* logPath = nullptr;
bool silent = false;

void call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
          GVariant* parameters, GDBusMethodInvocation* invocation, gpointer) {
  if (g_strcmp0(method, "ShowItems") == 0) {
    GVariantIter* iter = nullptr;
    const gchar* startup = nullptr;
    g_variant_get(parameters, "(as&s)", &iter, &startup);
    if (FILE* log = std::fopen(logPath, "a")) {
      const gchar* uri = nullptr;
      while (g_variant_iter_next(iter, "&s", &uri)) std::fprintf(log, "%s\n", uri);
      std::fclose(log);
    }
    g_variant_iter_free(iter);
  }
  // Kept unanswered: the caller waits until its own timeout.
  if (silent) return;
  g_dbus_method_invocation_return_value(invocation, nullptr);
}

void acquired(GDBusConnection*, const gchar*, gpointer) {
  std::printf("ready\n");
  std::fflush(stdout);
}

void lost(GDBusConnection*, const gchar*, gpointer loop) {
  g_main_loop_quit(static_cast<GMainLoop*>(loop));
}

void busAcquired(GDBusConnection* bus, const gchar*, gpointer) {
  GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kInterface, nullptr);
  static const GDBusInterfaceVTable vtable = {call, nullptr, nullptr, {}};
  g_dbus_connection_register_object(bus, "/org/freedesktop/FileManager1", node->interfaces[0],
                                    &vtable, nullptr, nullptr, nullptr);
  g_dbus_node_info_unref(node);
}

}  // namespace

int main(int argc, char** argv) {
  silent = argc == 3 && g_strcmp0(argv[1], "--silent") == 0;
  if (argc != 2 && !silent) {
    std::fprintf(stderr, "usage: %s [--silent] <log file>\n", argv[0]);
    return 2;
  }
  logPath = argv[argc - 1];
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  g_bus_own_name(G_BUS_TYPE_SESSION, "org.freedesktop.FileManager1", G_BUS_NAME_OWNER_FLAGS_NONE,
                 busAcquired, acquired, lost, loop, nullptr);
  g_main_loop_run(loop);
  return 1;
}
