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

// A design 100 mm across (its box made by jumps, which draw nothing) with one stitch drawn.
std::vector<uint8_t> oneStitchIn100mm(dst_writer::Point to) {
  dst_writer::DesignWriter design;
  design.moveTo({500, 500}, dst_writer::kJump);
  design.moveTo({-500, -500}, dst_writer::kJump);
  design.moveTo({0, 0}, dst_writer::kJump);
  // The first stitch after a jump is not drawn.
  design.moveTo({0, 1}, dst_writer::kStitch);
  design.moveTo({to.x, 1 + to.y}, dst_writer::kStitch);
  return design.file("One");
}

TEST_F(ThumbnailerBudget, APictureCountsOnlyWhenAUserCanSeeIt) {
  struct Case {
    const char* what;
    std::vector<uint8_t> design;
    bool thumbnail;
  };
  const Case cases[] = {
      // An eighth of a pixel long at 128 pixels: a few pixels of alpha below 40.
      {"a stitch far below a pixel", oneStitchIn100mm({1, 0}), false},
      {"a stitch of two pixels", oneStitchIn100mm({16, 0}), false},
      // Thinner than a pixel, yet a line across the icon.
      {"a hairline across", oneStitchIn100mm({-450, 300}), true},
  };
  for (const Case& c : cases) {
    const std::string output = folder_ + "/seen.png";
    fs::remove(output);
    EXPECT_EQ(thumbnail(write("design.dst", c.design), output) == 0, c.thumbnail) << c.what;
    EXPECT_EQ(fs::exists(output), c.thumbnail) << c.what;
  }
}

}  // namespace
