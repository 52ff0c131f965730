/*
 * Tests rt::LocalizedStrings::lookup, which returns a key's translation from a language's .strings
 * catalogue or else the default it is given. Each catalogue line is a key, a tab and the
 * translation. The fixture gives every test a fresh folder, named from the run's random seed and
 * the test name, and registers it as the catalogue folder. Teardown clears that setting and
 * deletes the folder, so no catalogue survives into another test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "runtime/core/LocalizedStrings.h"

namespace {

namespace fs = std::filesystem;

class LocalizedStrings : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("catalogues-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
               "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(folder_);
    rt::LocalizedStrings::setCatalogueFolder(folder_);
  }
  void TearDown() override {
    // Clearing the setting before deleting leaves no later lookup pointing at a removed directory.
    rt::LocalizedStrings::setCatalogueFolder(std::nullopt);
    fs::remove_all(folder_);
  }
  void write(const std::string& language, const std::string& text) {
    // Binary mode writes the text byte for byte, so the CR LF ending in one catalogue reaches the
    // parser unchanged.
    std::ofstream(folder_ / (language + ".strings"), std::ios::binary) << text;
  }

  fs::path folder_;
};

TEST_F(LocalizedStrings, DefaultWithoutCatalogue) {
  EXPECT_EQ(rt::LocalizedStrings::lookup("Localize.kLOC_Yes", "Yes", "fr").bytes(), "Yes");
  EXPECT_EQ(rt::LocalizedStrings::lookup("Localize.kLOC_Yes", "Yes", "").bytes(), "Yes");
}

TEST_F(LocalizedStrings, TranslationOfTheKeyWhenPresent) {
  write("fr",
        "# French\n"
        "Localize.kLOC_Yes\tOui\n"
        "Localize.kLOC_Ye\tno\n"
        "Localize.kLOC_Multi\tun\\ndeux\\\\\r\n");
  // The line for Localize.kLOC_Ye, a prefix of this key, does not match it.
  EXPECT_EQ(rt::LocalizedStrings::lookup("Localize.kLOC_Yes", "Yes", "fr").bytes(), "Oui");
  // In the file the value is un, an escaped n, deux and a doubled backslash, then CR LF. lookup
  // turns the escape into a newline and the pair into one backslash, and leaves the CR out of the
  // value.
  EXPECT_EQ(rt::LocalizedStrings::lookup("Localize.kLOC_Multi", "", "fr").bytes(), "un\ndeux\\");
  // Keys match exactly; another language has no catalogue.
  EXPECT_EQ(rt::LocalizedStrings::lookup("localize.kLOC_Yes", "Yes", "fr").bytes(), "Yes");
  EXPECT_EQ(rt::LocalizedStrings::lookup("Localize.kLOC_Cancel", "Cancel", "fr").bytes(), "Cancel");
  EXPECT_EQ(rt::LocalizedStrings::lookup("Localize.kLOC_Yes", "Yes", "de").bytes(), "Yes");
}

TEST_F(LocalizedStrings, RegionalLanguageFallsBackToItsBase) {
  write("it", "Localize.k_Language\tItalian\n");
  // it-IT has no catalogue of its own, so the part before the dash is tried and the it file
  // answers.
  EXPECT_EQ(rt::LocalizedStrings::lookup("Localize.k_Language", "Default", "it-IT").bytes(),
            "Italian");
}

// A language holding a path separator or .. is refused and gets the default, even sub/../x, which
// would lead back to x.strings in this same folder.
TEST_F(LocalizedStrings, LanguageNeverLeavesTheFolder) {
  write("x", "Localize.kLOC_Yes\tescaped\n");
  fs::create_directories(folder_ / "sub");
  EXPECT_EQ(rt::LocalizedStrings::lookup("Localize.kLOC_Yes", "Yes", "sub/../x").bytes(), "Yes");
  EXPECT_EQ(rt::LocalizedStrings::lookup("Localize.kLOC_Yes", "Yes", "..").bytes(), "Yes");
}

TEST_F(LocalizedStrings, EmptyLanguageMeansTheUsersInTheirOrder) {
  write("it", "Localize.kLOC_Yes\tS\xc3\xac\n");
  write("de", "Localize.kLOC_Yes\tJa\nLocalize.kLOC_Cancel\tAbbrechen\n");
  rt::LocalizedStrings::setUserLanguages(std::vector<std::string>{"it-CH", "de"});
  // With an empty language, the user languages are tried in order for each key. Yes comes from it,
  // the base of it-CH, and Cancel, which it lacks, comes from de.
  EXPECT_EQ(rt::LocalizedStrings::lookup("Localize.kLOC_Yes", "Yes", "").bytes(), "S\xc3\xac");
  EXPECT_EQ(rt::LocalizedStrings::lookup("Localize.kLOC_Cancel", "Cancel", "").bytes(),
            "Abbrechen");
  // Resetting to nullopt keeps these languages from reaching later tests.
  rt::LocalizedStrings::setUserLanguages(std::nullopt);
}

}  // namespace
