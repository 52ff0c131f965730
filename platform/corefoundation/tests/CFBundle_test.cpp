/*
 * Tests the bundle wrapper against the framework registry. They cover the Carbon bundle's exported
 * data and functions, a wrapper holding nil for an unknown identifier, loading when one load
 * function is hidden, reading a folder bundle's Info.plist, and the counts held by the main
 * bundle's wrappers. The hiding test puts the registry back before it ends.
 */
#include "platform/corefoundation/CFBundle.h"

#include <gtest/gtest.h>

#include "support/TemporaryFolder.h"

#include <filesystem>
#include <fstream>
#include <string>

#include "os/corefoundation/CFNumber.h"
#include "os/corefoundation/CFString.h"
#include "os/corefoundation/FrameworkRegistry.h"
#include "platform/corefoundation/CFArray.h"
#include "platform/corefoundation/CFDictionary.h"
#include "platform/corefoundation/CFURL.h"
#include "platform/corefoundation/Carbon.h"

namespace CF = CoreFoundation;

namespace {

namespace fs = std::filesystem;

TEST(CFBundle, TheCarbonBundleExportsTheConstants) {
  // Each call gives a new wrapper (NE) around the same system reference (EQ).
  auto first = Carbon::Bundle(), second = Carbon::Bundle();
  EXPECT_NE(first, second);
  EXPECT_EQ(first->Reference(), second->Reference());
  auto* address = static_cast<const CFBooleanRef*>(first->DataPointerNotRetained("kCFBooleanTrue"));
  ASSERT_NE(address, nullptr);
  EXPECT_EQ(*address, kCFBooleanTrue);
  // Reading the exported address must not retain what it points at, so the count stays as it was.
  const CFIndex before = CFGetRetainCount(kCFBooleanTrue);
  first->DataPointerNotRetained("kCFBooleanTrue");
  EXPECT_EQ(CFGetRetainCount(kCFBooleanTrue), before);
  EXPECT_EQ(first->DataPointerNotRetained("kNoSuchSymbol"), nullptr);
  EXPECT_NE(first->FunctionPointerForName("CFRetain"), nullptr);
  EXPECT_TRUE(first->Load());
  // A resource lookup with these names throws RuntimeException rather than answering nil.
  EXPECT_THROW(first->Resource("a", "b", "c"), rt::RuntimeException);
}

TEST(CFBundle, StringPointerRetainedAddsExactlyOneCount) {
  // The string is static, so the address handed to the registry stays valid after the test.
  static CFStringRef exported =
      CFStringCreateWithCString(nullptr, "exported", kCFStringEncodingUTF8);
  os::FrameworkRegistry::addData("Carbon.framework", "kTestExportedString", &exported);
  auto bundle = Carbon::Bundle();
  const CFIndex before = CFGetRetainCount(exported);
  CFStringRef answer = bundle->StringPointerRetained("kTestExportedString");
  EXPECT_EQ(answer, exported);
  EXPECT_EQ(CFGetRetainCount(exported), before + 1);
  // Gives back the count the call added, leaving the string as it was before.
  CFRelease(answer);
  EXPECT_EQ(bundle->StringPointerRetained("kNoSuchSymbol"), nullptr);
}

TEST(CFBundle, AnUnknownIdentifierGivesAWrapperHoldingNil) {
  // An unknown identifier still gives a wrapper, not a nil Ref, and every query on it answers nil
  // or false.
  auto bundle = CF::CFBundle::NewCFBundleFromID("org.example.none");
  ASSERT_TRUE(bundle);
  EXPECT_TRUE(bundle->IsNULL());
  EXPECT_EQ(bundle->DataPointerNotRetained("kCFBooleanTrue"), nullptr);
  EXPECT_EQ(bundle->StringPointerRetained("kCFNull"), nullptr);
  EXPECT_EQ(bundle->InfoDictionary(), nullptr);
  EXPECT_FALSE(bundle->Load());
  EXPECT_EQ(bundle->URL(), nullptr);
  EXPECT_EQ(CF::CFBundle::NewCFBundlesFromFolder(nullptr), nullptr);
}

TEST(CFBundle, LoadFallsBackWhenTheErrorFormIsMissing) {
  auto bundle = Carbon::Bundle();
  // With the error-returning form hidden, Load still succeeds through the plain form.
  os::FrameworkRegistry::setHidden("Carbon.framework", "CFBundleLoadExecutableAndReturnError",
                                   true);
  EXPECT_TRUE(bundle->Load());
  os::FrameworkRegistry::setHidden("Carbon.framework", "CFBundleLoadExecutable", true);
  // With both forms hidden, the lookup itself fails with FunctionNotFoundException.
  EXPECT_THROW(bundle->Load(), rt::FunctionNotFoundException);
  // The checks above use EXPECT, not ASSERT, so these restoring lines always run and later tests
  // see both names.
  os::FrameworkRegistry::setHidden("Carbon.framework", "CFBundleLoadExecutable", false);
  os::FrameworkRegistry::setHidden("Carbon.framework", "CFBundleLoadExecutableAndReturnError",
                                   false);
}

TEST(CFBundle, AFolderBundleReadsItsInfoPlist) {
  // The layout is App/bin/app as the executable, App/Resources/Info.plist with three keys, and no
  // Frameworks folder.
  const fs::path root = MakeTemporaryFolder("bundle-XXXXXX");
  fs::create_directories(root / "App/Resources");
  fs::create_directories(root / "App/bin");
  std::ofstream(root / "App/bin/app") << "";
  std::ofstream(root / "App/Resources/Info.plist")
      << "<?xml version=\"1.0\"?>\n<plist version=\"1.0\"><dict>"
         "<key>CFBundleIdentifier</key><string>org.example.app</string>"
         "<key>CFBundleExecutable</key><string>app</string>"
         "<key>Numbers</key><array><integer>-3</integer><real>2.5</real><true/></array>"
         "</dict></plist>\n";
  auto bundle = CF::CFBundle::NewCFBundleFromURL(
      CF::CFURL::CreateFromPOSIXPath(rt::String((root / "App").string()), true));
  ASSERT_TRUE(bundle);
  ASSERT_FALSE(bundle->IsNULL());
  EXPECT_EQ(bundle->Identifier().bytes(), "org.example.app");
  auto numbers = bundle->InfoDictionaryValue("Numbers").as<CF::CFArray>();
  ASSERT_TRUE(numbers);
  ASSERT_EQ(numbers->Count(), 3);
  EXPECT_EQ(CFArrayExtension::CFValue(numbers, 0)->VariantValue().Int64Value(), -3);
  EXPECT_EQ(CFArrayExtension::CFValue(numbers, 1)->VariantValue().DoubleValue(), 2.5);
  EXPECT_EQ(bundle->ExecutableFile()->Path(true).bytes(), (root / "App/bin/app").string());
  EXPECT_EQ(bundle->ResourcesDirectory()->Path(true).bytes(), (root / "App/Resources").string());
  EXPECT_EQ(bundle->FrameworksDirectory(), nullptr);
  // Three keys in the plist give three entries in the dictionary.
  EXPECT_EQ(bundle->InfoDictionary()->Count(), 3);
  // Looking in the root finds the one bundle made above.
  auto all = CF::CFBundle::NewCFBundlesFromFolder(
      CF::CFURL::CreateFromPOSIXPath(rt::String(root.string()), true));
  ASSERT_TRUE(all);
  EXPECT_EQ(all->Count(), 1);
  fs::remove_all(root);
}

// An Info.plist nested deeper than any information dictionary needs is refused whole, and
// reading it takes bounded stack however deep it goes: the bundle is nil. Arrays and
// dictionaries 511 deep within the dictionary are read.
TEST(CFBundle, AnInfoPlistNestedTooDeepGivesNoBundle) {
  const fs::path root = MakeTemporaryFolder("bundle-XXXXXX");
  // 511 and 512 sit on either side of the limit; the larger depths must give nil as well.
  for (const int depth : {511, 512, 100000, 300000}) {
    SCOPED_TRACE(depth);
    const fs::path folder = root / ("App" + std::to_string(depth));
    fs::create_directories(folder);
    std::string arrays;
    // Even levels open an array and odd ones a dictionary with key k; depth 3 gives
    // <array><dict><key>k</key><array></array></dict></array>.
    for (int i = 0; i < depth; ++i) arrays += i % 2 ? "<dict><key>k</key>" : "<array>";
    for (int i = depth - 1; i >= 0; --i) arrays += i % 2 ? "</dict>" : "</array>";
    std::ofstream(folder / "Info.plist")
        << "<?xml version=\"1.0\"?>\n<plist version=\"1.0\"><dict>"
           "<key>CFBundleIdentifier</key><string>org.example.deep</string><key>Deep</key>"
        << arrays << "</dict></plist>\n";
    auto bundle = CF::CFBundle::NewCFBundleFromURL(
        CF::CFURL::CreateFromPOSIXPath(rt::String(folder.string()), true));
    ASSERT_TRUE(bundle);
    // The bundle holds nil exactly when the nesting is over 511, and then Identifier is "".
    EXPECT_EQ(bundle->IsNULL(), depth > 511);
    EXPECT_EQ(bundle->Identifier().bytes(), depth > 511 ? "" : "org.example.deep");
  }
  fs::remove_all(root);
}

TEST(CFBundle, TheApplicationBundleIsKept) {
  // Each call returns the same Ref, unlike Carbon::Bundle.
  EXPECT_EQ(CF::CFBundle::Application(), CF::CFBundle::Application());
  EXPECT_FALSE(CF::CFBundle::Application()->IsNULL());
}

// A wrapper of the main bundle owns its count like any other: a Release it never retained is
// refused, so neither it nor the application's own wrapper gives back a count it does not hold.
TEST(CFBundle, AMainBundleWrapperGivesBackOnlyItsOwnCount) {
  const auto application = CF::CFBundle::Application();
  const std::int32_t counts = application->RefCount();
  {
    // A default-made bundle wraps the main bundle and takes a count of its own, seen as one more
    // on the application's wrapper.
    auto bundle = rt::New<CF::CFBundle>();
    EXPECT_EQ(bundle->Reference(), application->Reference());
    EXPECT_EQ(application->RefCount(), counts + 1);
    // A Release with no prior Retain is refused.
    EXPECT_THROW(bundle->Release(), rt::RuntimeException);
    // A balanced Retain and Release pair is accepted.
    bundle->Retain();
    bundle->Release();
  }
  // Leaving the scope gives back the wrapper's own count.
  EXPECT_EQ(application->RefCount(), counts);
  EXPECT_FALSE(CF::CFBundle::Application()->IsNULL());
}

}  // namespace
