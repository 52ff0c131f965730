// A thumbnail service starts the thumbnailer for every file, and several at once: what it loads
// at start is most of what it costs.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string fileBytes(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ThumbnailerStart, LoadsNoQtNoRuntimeAndNoPlugIn) {
  const std::string program = fileBytes(THUMBNAILER_PATH);
  ASSERT_GT(program.size(), 1000u);
  // The libraries a program needs are named in its dynamic section's strings.
  for (const char* library : {"libQt6", "libhoopkit"})
    EXPECT_EQ(program.find(library), std::string::npos) << library;
  EXPECT_NE(program.find("libpng"), std::string::npos) << "the names are where they are looked for";
}

}  // namespace
