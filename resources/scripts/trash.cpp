// TL_Trash.scpt: moves the files named on its standard input to the user's trash, all in one
// run. The input is the files' absolute POSIX paths, as bytes, each ended by a zero byte, so a
// selection of any size and any name goes through (no argument limit, no quoting). It never
// deletes: a file no trash can take stays where it is. Its answer names every file, on standard
// output, one line each, by its position in the input (1 for the first): "moved <n>" for a file
// it moved, "kept <n>" for one that stays, the cause on standard error; a run that kept any
// fails once every file has been tried.
#include <gio/gio.h>

#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace {

bool trash(const std::string& path) {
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

// The paths of the input; a last one without its zero byte counts too.
std::vector<std::string> inputPaths() {
  const std::string input{std::istreambuf_iterator<char>(std::cin),
                          std::istreambuf_iterator<char>()};
  std::vector<std::string> paths;
  std::size_t start = 0;
  while (start < input.size()) {
    std::size_t end = input.find('\0', start);
    if (end == std::string::npos) end = input.size();
    paths.push_back(input.substr(start, end - start));
    start = end + 1;
  }
  return paths;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 1) {
    std::fprintf(stderr, "usage: %s < <absolute paths, each ended by a zero byte>\n", argv[0]);
    return 2;
  }
  const std::vector<std::string> paths = inputPaths();
  bool all = true;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    bool moved = false;
    if (paths[i].empty() || paths[i].front() != '/') {
      std::fprintf(stderr, "Not an absolute path: %s\n", paths[i].c_str());
    } else {
      moved = trash(paths[i]);
    }
    all = all && moved;
    std::printf("%s %zu\n", moved ? "moved" : "kept", i + 1);
    std::fflush(stdout);
  }
  return all ? 0 : 1;
}
