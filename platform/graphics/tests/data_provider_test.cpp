#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/corefoundation/CFData.h"
#include "platform/corefoundation/CFURL.h"
#include "platform/graphics/CGImage.h"
#include "platform/graphics/CGPDFDocument.h"

using namespace CoreGraphics;
namespace CF = CoreFoundation;
namespace fs = std::filesystem;

namespace {

// The bytes a provider holds; nothing for a provider holding nil.
std::optional<std::string> bytesOf(const rt::Ref<CGDataProvider>& provider) {
  if (provider->IsNULL()) return std::nullopt;
  const auto& bytes = Ref<os::cg::CGDataProvider>(provider.get())->bytes();
  return std::string(bytes.begin(), bytes.end());
}

rt::Ref<CF::CFURL> urlOf(const fs::path& path) {
  return CF::CFURL::CreateFromPOSIXPath(rt::String(path.string()), false);
}

class DataProvider : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = fs::path(::testing::TempDir()) /
             ("provider-" +
              std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(folder);  // what a run that was stopped left
    fs::create_directories(folder);
    std::ofstream(folder / "file", std::ios::binary) << std::string("bytes\0here", 10);
    ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
  }
  void TearDown() override { fs::remove_all(folder); }
  fs::path folder;
};

// A provider reads a regular file's bytes as they are; anything that is not one (a device that
// never ends, a pipe no one writes to, a folder, nothing) gives a provider holding nil at once.
TEST_F(DataProvider, AURLGivesTheBytesOfARegularFileOnly) {
  struct Case {
    fs::path path;
    std::optional<std::string> bytes;
  };
  for (const Case& c : {Case{folder / "file", std::string("bytes\0here", 10)},
                        Case{"/dev/zero", std::nullopt}, Case{folder / "pipe", std::nullopt},
                        Case{folder, std::nullopt}, Case{folder / "missing", std::nullopt}}) {
    SCOPED_TRACE(c.path.string());
    EXPECT_EQ(bytesOf(rt::New<CGDataProvider>(urlOf(c.path))), c.bytes);
  }
  EXPECT_EQ(bytesOf(rt::New<CGDataProvider>(rt::Ref<CF::CFURL>())), std::nullopt);
}

TEST_F(DataProvider, DataGivesACopyOfItsBytes) {
  auto block = rt::New<rt::MemoryBlock>(4);
  const std::string text("a\0bc", 4);
  for (std::size_t i = 0; i < text.size(); ++i)
    block->setByte(static_cast<rt::MemoryBlock::Offset>(i), static_cast<std::uint8_t>(text[i]));
  auto provider = rt::New<CGDataProvider>(rt::New<CF::CFData>(block));
  block->setByte(0, 'z');  // the provider copied the bytes
  EXPECT_EQ(bytesOf(provider), text);
  EXPECT_EQ(bytesOf(rt::New<CGDataProvider>(rt::New<CF::CFData>(rt::New<rt::MemoryBlock>(0)))),
            std::string());
  EXPECT_EQ(bytesOf(rt::New<CGDataProvider>(rt::Ref<CF::CFData>())), std::nullopt);
}

TEST_F(DataProvider, ADocumentOfADeviceOrAPipeIsNil) {
  for (const fs::path& path : {fs::path("/dev/zero"), folder / "pipe"}) {
    SCOPED_TRACE(path.string());
    EXPECT_FALSE(CGPDFDocument::Create(urlOf(path)));
  }
}

}  // namespace
