// The packaging installed into a prefix of its own, as the desktop then sees a design file:
// its type through GIO, and its thumbnail made by running the installed thumbnailer the way a
// thumbnail service runs it.
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Runs a program with its arguments, no shell between; answers its exit status.
int run(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The words of a thumbnailer entry's Exec line with the service's fields filled in.
std::vector<std::string> execLine(const fs::path& entry, const std::string& size,
                                  const std::string& input, const std::string& output) {
  std::ifstream in(entry);
  std::vector<std::string> words;
  for (std::string line; std::getline(in, line);) {
    if (!line.starts_with("Exec=")) continue;
    std::istringstream split(line.substr(5));
    for (std::string word; split >> word;)
      words.push_back(word == "%s" ? size : word == "%i" ? input : word == "%o" ? output : word);
  }
  return words;
}

std::string contentType(const fs::path& path) {
  GFile* file = g_file_new_for_path(path.c_str());
  GFileInfo* info = g_file_query_info(file, G_FILE_ATTRIBUTE_STANDARD_CONTENT_TYPE,
                                      G_FILE_QUERY_INFO_NONE, nullptr, nullptr);
  std::string type = info ? g_file_info_get_content_type(info) : "";
  if (info) g_object_unref(info);
  g_object_unref(file);
  return type;
}

class Installed : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    root_ = fs::temp_directory_path() / ("brodelle-install-" + std::to_string(getpid()));
    prefix_ = root_ / "prefix";
    ASSERT_EQ(run({"/usr/bin/cmake", "--install", BRODELLE_BUILD_DIR, "--prefix", prefix_}), 0);
    // The installed types are the user's own; GIO reads them at its first question.
    setenv("XDG_DATA_HOME", (prefix_ / "share").c_str(), 1);
  }
  static void TearDownTestSuite() { fs::remove_all(root_); }

  static inline fs::path root_, prefix_;
};

TEST_F(Installed, DesignFilesHaveTheDesignTypeByNameInAnyCaseAndByContent) {
  const fs::path designs = root_ / "designs";
  fs::create_directories(designs);
  for (const char* name : {"star.dst", "STAR.DST", "Star.Dst", "no-extension"})
    fs::copy_file(STAR_DST, designs / name);
  for (const char* name : {"star.dst", "STAR.DST", "Star.Dst", "no-extension"})
    EXPECT_EQ(contentType(designs / name), "application/x-embroidery-dst") << name;
}

TEST_F(Installed, TheThumbnailerEntryRendersTheDesignAtTheAskedSize) {
  EXPECT_TRUE(fs::is_symlink(prefix_ / "bin/brodelle-thumbnailer"));
  EXPECT_TRUE(fs::exists(prefix_ / "lib/brodelle/Plugins/libhoopkit.so"));
  const fs::path output = root_ / "thumbnail.png";
  const std::vector<std::string> command = execLine(
      prefix_ / "share/thumbnailers/brodelle.thumbnailer", "128", STAR_DST, output.string());
  ASSERT_FALSE(command.empty());
  ASSERT_EQ(run(command), 0);
  QImage picture;
  ASSERT_TRUE(picture.load(QString::fromStdString(output.string()), "PNG"));
  EXPECT_EQ(std::max(picture.width(), picture.height()), 128);
  bool stitched = false;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) stitched |= qGreen(picture.pixel(x, y)) < 200;
  EXPECT_TRUE(stitched);
  // A file that is no design gets no thumbnail.
  const std::vector<std::string> missing =
      execLine(prefix_ / "share/thumbnailers/brodelle.thumbnailer", "128",
               (root_ / "none.dst").string(), (root_ / "none.png").string());
  EXPECT_NE(run(missing), 0);
  EXPECT_FALSE(fs::exists(root_ / "none.png"));
}

}  // namespace
