// TL_Trash.scpt: moves the files named by its arguments, colon-separated absolute paths, to the
// user's trash, all in one run. It never deletes: a file no trash can take stays where it is,
// is named on standard error, and makes the script fail once every other file has been tried.
// Each file it moved is told on standard output, as the position of its argument (1 for the
// first) on a line of its own, so the caller knows what went without guessing from what is
// missing.
#include <gio/gio.h>

#include <cstdio>

#include "resources/scripts/ScriptArgument.h"

namespace {

bool trash(const std::filesystem::path& path) {
  GFile* file = g_file_new_for_path(path.c_str());
  GError* error = nullptr;
  const bool trashed = g_file_trash(file, nullptr, &error);
  if (!trashed) {
    std::fprintf(stderr, "Cannot move %s to the trash: %s\n", path.c_str(), error->message);
    g_error_free(error);
  }
  g_object_unref(file);
  return trashed;
}

}  // namespace

int main(int argc, char** argv) {
  const auto paths = scriptPathArguments(argc, argv);
  if (paths.empty()) return 2;
  bool all = true;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    if (!paths[i]) {
      std::fprintf(stderr, "Not a colon-separated absolute path: %s\n", argv[i + 1]);
      all = false;
    } else if (trash(*paths[i])) {
      std::printf("%zu\n", i + 1);
      std::fflush(stdout);
    } else {
      all = false;
    }
  }
  return all ? 0 : 1;
}
