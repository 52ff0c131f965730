// A thumbnail service starts the thumbnailer for every file, and several at once: what it loads
// at start is most of what it costs.
#include <gtest/gtest.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace {

std::string fileBytes(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ThumbnailerStart, LoadsNoQtNoRuntimeNoPlugInAndNoGL) {
  const std::string program = fileBytes(THUMBNAILER_PATH);
  ASSERT_GT(program.size(), 1000u);
  // The libraries a program needs are named in its dynamic section's strings. Loading the GL's
  // and GLib's costs more than drawing a small thumbnail.
  for (const char* library :
       {"libQt6", "libhoopkit", "libEGL", "libOpenGL", "libGLU", "libGLX", "libgio", "libglib"})
    EXPECT_EQ(program.find(library), std::string::npos) << library;
  EXPECT_NE(program.find("libpng"), std::string::npos) << "the names are where they are looked for";
}

// The width and height a PNG file's header gives; 0 by 0 when the bytes are no PNG.
std::pair<int, int> pngSize(const std::string& png) {
  if (png.size() < 24 || png.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return {0, 0};
  const auto word = [&](std::size_t at) {
    int value = 0;
    for (std::size_t i = at; i < at + 4; ++i) value = value << 8 | std::uint8_t(png[i]);
    return value;
  };
  return {word(16), word(20)};
}

TEST(ThumbnailerStart, DrawsEverySizeWithoutTheGLDriver) {
  // A GL driver costs more than the drawing of a thumbnail, and writes its shader cache into the
  // user's cache. With no EGL vendor to be found, a picture drawn through the GL fails.
  char folder[] = "/tmp/thumbnailer-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::filesystem::path scratch = folder;
  std::vector<std::string> settings = {"__EGL_VENDOR_LIBRARY_DIRS=" + (scratch / "none").string(),
                                       "XDG_CACHE_HOME=" + (scratch / "cache").string()};
  for (char** e = environ; *e; ++e)
    if (!std::string(*e).starts_with("XDG_CACHE_HOME=")) settings.emplace_back(*e);
  std::vector<char*> env;
  for (std::string& s : settings) env.push_back(s.data());
  env.push_back(nullptr);
  // Sizes past the largest thumbnail's are drawn in memory too.
  for (const int side : {128, 256, 512, 1024, 1500}) {
    SCOPED_TRACE(side);
    const std::string output = (scratch / (std::to_string(side) + ".png")).string();
    std::vector<std::string> args = {THUMBNAILER_PATH, "-s", std::to_string(side), STAR_DST,
                                     output};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), env.data()), 0);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(pngSize(fileBytes(output.c_str())), std::pair(side, side));
  }
  EXPECT_FALSE(std::filesystem::exists(scratch / "cache")) << "nothing written to the cache";
  std::filesystem::remove_all(scratch);
}

}  // namespace
