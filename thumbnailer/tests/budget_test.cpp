// A file manager waits for the thumbnailer: a design it cannot draw within the application's
// budget, or whose picture would show nothing, gets no thumbnail and a failure, never an empty
// picture.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/DstDesignWriter.h"

namespace {

namespace fs = std::filesystem;

class ThumbnailerBudget : public ::testing::Test {
 protected:
  ThumbnailerBudget() {
    char name[] = "/tmp/thumbnailer-budget-XXXXXX";
    folder_ = mkdtemp(name);
  }
  ~ThumbnailerBudget() override { fs::remove_all(folder_); }

  std::string write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    const std::string path = folder_ + "/" + name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path;
  }

  // The program's exit status for `input` at 128 pixels, writing to `output`.
  int thumbnail(const std::string& input, const std::string& output) const {
    const pid_t child = fork();
    if (child == 0) {
      execl(THUMBNAILER_PATH, THUMBNAILER_PATH, "-s", "128", input.c_str(), output.c_str(),
            static_cast<char*>(nullptr));
      _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string folder_;
};

std::vector<uint8_t> fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(ThumbnailerBudget, ADesignTooDenseToDrawOrShowingNothingGetsNoThumbnail) {
  struct Case {
    const char* what;
    std::string input;
  };
  const Case cases[] = {
      {"a pile of stitches", write("pile.dst", dst_writer::pile(1'000'000))},
      // Typed a design by its header alone, the other formats' stitches read as DST.
      {"DSB stitches", write("design", fileBytes(std::string(ENGINE_TEST_DATA) + "/Star.DSB"))},
      {"DSZ stitches", write("other", fileBytes(std::string(ENGINE_TEST_DATA) + "/Star.DSZ"))},
  };
  for (const Case& c : cases) {
    const std::string output = folder_ + "/out.png";
    EXPECT_NE(thumbnail(c.input, output), 0) << c.what;
    EXPECT_FALSE(fs::exists(output)) << c.what;
  }
  const std::string output = folder_ + "/star.png";
  EXPECT_EQ(thumbnail(std::string(ENGINE_TEST_DATA) + "/Star.DST", output), 0);
  EXPECT_GT(fs::file_size(output), 100u) << "a real design still gets its thumbnail";
}

}  // namespace
