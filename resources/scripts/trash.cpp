// TL_Trash.scpt: moves the file named by its one argument, a colon-separated absolute path,
// to the user's trash. It never deletes: where no trash can take the file, it stays and the
// script fails.
#include <gio/gio.h>

#include <cstdio>
#include <optional>

#include "resources/scripts/ScriptArgument.h"

int main(int argc, char** argv) {
  const std::optional<std::filesystem::path> path = scriptPathArgument(argc, argv);
  if (!path) return 2;
  GFile* file = g_file_new_for_path(path->c_str());
  GError* error = nullptr;
  const bool trashed = g_file_trash(file, nullptr, &error);
  if (!trashed) {
    std::fprintf(stderr, "Cannot move to the trash: %s\n", error->message);
    g_error_free(error);
  }
  g_object_unref(file);
  return trashed ? 0 : 1;
}
