#include "platform/corefoundation/FileManager.h"

#include <gtest/gtest.h>

#include "support/TemporaryFolder.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "os/corefoundation/FrameworkRegistry.h"
#include "platform/corefoundation/CFURL.h"

namespace {

namespace fs = std::filesystem;

class FileManagerTest : public testing::Test {
 protected:
  void SetUp() override { root = MakeTemporaryFolder("fsref-XXXXXX"); }
  void TearDown() override { fs::remove_all(root); }
  fs::path root;
};

TEST_F(FileManagerTest, POSIXPathRoundTripsAnyName) {
  const std::vector<std::string> names{
      "plain.dst",       "with space.dst",         "a:b:c.dst",      "ends with colon:",
      "caf\xc3\xa9.dst", "bytes \xff\xfe\x80.dst", "%41 percent.dst"};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    std::ofstream(root / name) << "x";
    auto item = rt::New<rt::FolderItem>(root / name);
    EXPECT_EQ(FileManager::POSIXPath(item).bytes(), (root / name).native());
    EXPECT_EQ(FileManager::POSIXPath(item).encoding(), rt::Encodings::SystemDefault);
    EXPECT_EQ(FileManager::POSIXPath(item, false).bytes(), (root / name).native());
  }
}

TEST_F(FileManagerTest, POSIXPathOfFoldersAndOfItemsThatDoNotExist) {
  fs::create_directory(root / "a folder:x");
  EXPECT_EQ(FileManager::POSIXPath(rt::New<rt::FolderItem>(root / "a folder:x")).bytes(),
            (root / "a folder:x").native());
  EXPECT_EQ(FileManager::POSIXPath(rt::New<rt::FolderItem>(root / "a folder:x"), true).bytes(),
            (root / "a folder:x").native());
  EXPECT_EQ(FileManager::POSIXPath(rt::New<rt::FolderItem>(root / "not there")).bytes(),
            (root / "not there").native());
  EXPECT_EQ(FileManager::POSIXPath(rt::New<rt::FolderItem>(fs::path("/"))).bytes(), "/");
  EXPECT_THROW(FileManager::POSIXPath(nullptr), rt::NilObjectException);
}

TEST_F(FileManagerTest, ReferencesNameTheirItems) {
  std::ofstream(root / "f") << "x";
  auto item = rt::New<rt::FolderItem>(root / "f");
  rt::Ref<FileManager::FSRef> ref = FileManager::GetFSRefFromFolderItem(item);
  EXPECT_TRUE(ref->IsValid());
  EXPECT_TRUE(FileManager::IsValid(ref));
  EXPECT_EQ(ref->FolderItem()->path(), root / "f");

  auto missing = FileManager::GetFSRefFromFolderItem(rt::New<rt::FolderItem>(root / "none"));
  EXPECT_FALSE(missing->IsValid());
  EXPECT_THROW(FileManager::IsValid(missing), rt::NilObjectException);
  EXPECT_FALSE(FileManager::IsValid(rt::New<FileManager::FSRef>()));  // zeroes name nothing

  auto block = rt::New<rt::MemoryBlock>(80);
  EXPECT_EQ(static_cast<rt::Ref<rt::MemoryBlock>>(FileManager::FSRef(block)), block);
}

TEST_F(FileManagerTest, PathTriesLargerBuffersLookingTheFunctionUpEachTime) {
  // A path of about 1500 bytes: one attempt with 1024 bytes, a second with 2048.
  std::string colon = "Root:" + std::string(1500, 'n');
  auto url = CoreFoundation::CFURL::CreateFromHFSPath(colon, false);
  int lookUps = 0;
  os::FrameworkRegistry::setRecorder([&](const std::string&, const std::string& name) {
    if (name == "CFURLGetFileSystemRepresentation") ++lookUps;
  });
  const rt::String path = url->Path(true);
  os::FrameworkRegistry::setRecorder(nullptr);
  EXPECT_EQ(path.bytes(), "/" + std::string(1500, 'n'));
  EXPECT_EQ(lookUps, 2);

  // Longer than the largest buffer: the empty string, never a stale buffer.
  auto huge = CoreFoundation::CFURL::CreateFromHFSPath("Root:" + std::string(70000, 'n'), false);
  EXPECT_EQ(huge->Path(true).bytes(), "");
}

TEST_F(FileManagerTest, AHiddenFunctionRaisesNamingItAndItsFramework) {
  auto item = rt::New<rt::FolderItem>(root / "f");
  os::FrameworkRegistry::setHidden("Carbon.framework", "CFURLGetFileSystemRepresentation", true);
  try {
    FileManager::POSIXPath(item);
    ADD_FAILURE() << "no exception";
  } catch (const rt::FunctionNotFoundException& e) {
    EXPECT_NE(e.Message().find("CFURLGetFileSystemRepresentation"), std::string::npos);
    EXPECT_NE(e.Message().find("Carbon.framework"), std::string::npos);
  }
  os::FrameworkRegistry::setHidden("Carbon.framework", "CFURLGetFileSystemRepresentation", false);
  EXPECT_EQ(FileManager::POSIXPath(item).bytes(), (root / "f").native());
}

}  // namespace
