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
#include "platform/corefoundation/tests/support/PrivateDesktop.h"

namespace {

namespace fs = std::filesystem;

using privatedesktop::kRecorderID;
using privatedesktop::write;

// A private desktop, made before GLib first reads the XDG folders: the design type (with a
// second type that nothing handles), a recorder application and its default for the design
// type.
class Desktop : public testing::Environment {
 public:
  void SetUp() override {
    root = MakeTemporaryFolder("launch-XXXXXX");
    const fs::path data = privatedesktop::useFoldersIn(root);
    privatedesktop::installDesignType(
        data,
        "  <mime-type type='application/x-brodelle-unhandled'><comment>none</comment>"
        "<glob pattern='*.nohandler'/></mime-type>\n");
    privatedesktop::installDefaultApp(data, "true");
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
