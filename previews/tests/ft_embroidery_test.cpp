/*
 * Checks the file type registered for DST designs: its fields, the list of type names, and how
 * folder items are typed by extension. _Initialize runs once for the suite, before any item is
 * typed. Each test works in its own folder under the temporary directory, named by process id and
 * removed afterwards.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "previews/FT_Embroidery.h"
#include "runtime/core/FolderItem.h"

namespace {

namespace fs = std::filesystem;

class FT_EmbroideryTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { FT_Embroidery::_Initialize(); }
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("ft-embroidery-" + std::to_string(::getpid()));
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Writes the bytes, which may be none, to a new file in the test folder and returns an item for
  // it. Reusing a name overwrites the file.
  rt::Ref<rt::FolderItem> file(const std::string& name, const std::string& bytes = "") {
    std::ofstream(folder_ / name, std::ios::binary) << bytes;
    return rt::New<rt::FolderItem>(folder_ / name);
  }

  fs::path folder_;
};

TEST_F(FT_EmbroideryTest, TheDesignType) {
  rt::Ref<rt::FileType> dst = FT_Embroidery::TajimaDST();
  ASSERT_FALSE(dst.isNil());
  // TajimaDST gives the same object on each call.
  EXPECT_EQ(dst, FT_Embroidery::TajimaDST());
  EXPECT_EQ(dst->Name().bytes(), "Tajima Embroidery File");
  EXPECT_EQ(dst->Extensions().bytes(), ".dst");
  EXPECT_EQ(dst->MacType().bytes(), "DST ");
  EXPECT_EQ(dst->MacCreator().bytes(), "????");
  EXPECT_STREQ(FT_Embroidery::All, "Tajima Embroidery File;special/folder;");
}

TEST_F(FT_EmbroideryTest, ItemsAreDesignsByExtensionInAnyCase) {
  struct Case {
    const char* name;
    const char* type;
  } cases[] = {
      {"rose.dst", "Tajima Embroidery File"},
      {"ROSE.DST", "Tajima Embroidery File"},
      {"Rose.Dst", "Tajima Embroidery File"},
      {"rose.exp", ""},
      {"rose.dst.txt", ""},
  };
  // The extension match ignores case but must be the last one, so rose.dst.txt gets no type.
  for (const Case& c : cases) {
    // Contents do not matter: a file of the type that holds no design is still one.
    EXPECT_EQ(file(c.name, "not a design")->Type().bytes(), c.type) << c.name;
  }
}

TEST_F(FT_EmbroideryTest, AFolderIsNeverADesign) {
  // A folder whose name ends in .dst is typed special/folder, not as a design.
  fs::create_directories(folder_ / "folder.dst");
  auto folder = rt::New<rt::FolderItem>(folder_ / "folder.dst");
  EXPECT_EQ(folder->Type().bytes(), "special/folder");
  EXPECT_NE(folder->Type(), FT_Embroidery::TajimaDST()->Name());
}

}  // namespace
