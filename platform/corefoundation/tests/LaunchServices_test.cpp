#include "platform/corefoundation/LaunchServices.h"

#include <gtest/gtest.h>

#include "support/TemporaryFolder.h"

#include <glib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/corefoundation/CFBundle.h"
#include "platform/corefoundation/CFString.h"
#include "platform/corefoundation/CFURL.h"

namespace {

namespace fs = std::filesystem;

constexpr char kDesignType[] = "application/x-embroidery-dst";
constexpr char kRecorderID[] = "brodelle-test-recorder.desktop";

void write(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

// A private desktop, made before GLib first reads the XDG folders: the design type (with a
// second type that nothing handles), a recorder application and its default for the design
// type.
class Desktop : public testing::Environment {
 public:
  void SetUp() override {
    root = MakeTemporaryFolder("launch-XXXXXX");
    const fs::path data = root / "data";
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    write(data / "mime/packages/brodelle-test.xml",
          "<?xml version='1.0'?>\n"
          "<mime-info xmlns='http://www.freedesktop.org/standards/shared-mime-info'>\n"
          "  <mime-type type='" +
              std::string(kDesignType) +
              "'><comment>design</comment><glob pattern='*.dst'/></mime-type>\n"
              "  <mime-type type='application/x-brodelle-unhandled'><comment>none</comment>"
              "<glob pattern='*.nohandler'/></mime-type>\n"
              "</mime-info>\n");
    const std::string mime = (data / "mime").string();
    const char* argv[] = {"update-mime-database", mime.c_str(), nullptr};
    gint status = 1;
    ASSERT_TRUE(g_spawn_sync(nullptr, const_cast<char**>(argv), nullptr, G_SPAWN_SEARCH_PATH,
                             nullptr, nullptr, nullptr, nullptr, &status, nullptr));
    ASSERT_EQ(status, 0);
    write(data / "applications" / kRecorderID,
          "[Desktop Entry]\nType=Application\nName=Recorder\nExec=true %f\nMimeType=" +
              std::string(kDesignType) + ";\n");
    write(data / "applications/mimeapps.list",
          "[Default Applications]\n" + std::string(kDesignType) + "=" + kRecorderID + "\n");
    write(root / "files/design.dst", "LA:test\n");
    write(root / "files/other.nohandler", "nothing\n");
  }
  void TearDown() override { fs::remove_all(root); }

  static inline fs::path root;
};

const auto* const desktop = testing::AddGlobalTestEnvironment(new Desktop);

rt::Ref<rt::FolderItem> file(const char* name) {
  return rt::New<rt::FolderItem>(Desktop::root / "files" / name);
}

TEST(LaunchServices, FindsTheDefaultApplicationAndItsIdentifier) {
  rt::Ref<rt::FolderItem> app = LaunchServices::FindAppForItem(file("design.dst"), 0xFFFFFFFF);
  ASSERT_TRUE(app);
  EXPECT_EQ(app->path(), Desktop::root / "data/applications" / kRecorderID);

  auto bundle = CoreFoundation::CFBundle::NewCFBundleFromURL(rt::New<CoreFoundation::CFURL>(app));
  ASSERT_TRUE(bundle);
  rt::Ref<CoreFoundation::CFType> identifier = bundle->InfoDictionaryValue("CFBundleIdentifier");
  ASSERT_TRUE(identifier.as<CoreFoundation::CFString>());
  EXPECT_EQ(identifier->VariantValue().StringValue().bytes(), kRecorderID);
  EXPECT_EQ(bundle->Identifier().bytes(), kRecorderID);
  EXPECT_EQ(bundle->InfoDictionaryValue("NoSuchKey"), nullptr);
  EXPECT_FALSE(bundle->Load());
}

TEST(LaunchServices, NoHandlerOrNoFileGivesNil) {
  EXPECT_EQ(LaunchServices::FindAppForItem(file("other.nohandler"), 0xFFFFFFFF), nullptr);
  EXPECT_EQ(LaunchServices::FindAppForItem(file("missing.dst"), 0xFFFFFFFF), nullptr);
}

TEST(LaunchServices, TheNilApplicationGivesNoBundleValue) {
  // The launch command's road when no application was found.
  auto url = rt::New<CoreFoundation::CFURL>(rt::Ref<rt::FolderItem>());
  EXPECT_TRUE(url->IsNULL());
  auto bundle = CoreFoundation::CFBundle::NewCFBundleFromURL(url);
  ASSERT_TRUE(bundle);
  EXPECT_TRUE(bundle->IsNULL());
  EXPECT_EQ(bundle->InfoDictionaryValue("CFBundleIdentifier"), nullptr);
  EXPECT_EQ(bundle->Identifier().bytes(), "");
  EXPECT_EQ(CoreFoundation::CFBundle::NewCFBundleFromURL(nullptr), nullptr);
}

}  // namespace
