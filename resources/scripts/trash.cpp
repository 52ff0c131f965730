// TL_Trash.scpt: moves the file named by its one argument, a colon-separated absolute path,
// to the user's trash. It never deletes: where no trash can take the file, it stays and the
// script fails.
#include <gio/gio.h>

#include <cstdio>
#include <optional>

#include "runtime/core/FolderItem.h"

int main(int argc, char** argv) {
  std::optional<std::filesystem::path> path;
  if (argc == 2) path = rt::FolderItem::posixPath(argv[1]);
  if (!path) {
    std::fprintf(stderr, "usage: %s <colon-separated absolute path>\n", argv[0]);
    return 2;
  }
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
