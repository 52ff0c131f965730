/*
 * Tests the Localize lookups. Each one takes a language code and answers a string. kTexts pairs
 * every lookup with its name and the exact English it must produce, and the tests run through that
 * table: defaults for an empty and a foreign code, the count of entries, spacing and the ellipsis
 * character. A Catalogue built from tab-separated "Localize.name" lines then shows which codes
 * take a translation and which keep the English.
 */
#include <gtest/gtest.h>

#include "previews/Localize.h"
#include "support/Catalogue.h"

namespace {

// One table row: the lookup to call, its name for failure messages, and the expected English
// bytes.
struct Text {
  rt::String (*lookup)(const rt::String&);
  const char* name;
  const char* english;
};

// `#name` turns the identifier into the label reported on failure, so name and function cannot
// drift apart.
#define TEXT(name, english) \
  { &Localize::name, #name, english }

// The defaults as they must reach the user, byte for byte; "\xe2\x80\xa6" is the ellipsis.
const Text kTexts[] = {
    TEXT(kLOC_EmptyMessage, "Empty.  Drag files/folders here."),
    TEXT(kLOC_Cancel, "Cancel"),
    TEXT(kLOC_Trash, "Trash"),
    TEXT(kLOC_Copy, "Copy"),
    TEXT(kLOC_Cut, "Cut"),
    TEXT(kLOC_Paste, "Paste"),
    TEXT(kLOC_Select_All, "Select all"),
    TEXT(kLOC_Edit, "Edit"),
    TEXT(kLOC_Help, "Help"),
    TEXT(kLOC_Clear, "Clear"),
    TEXT(kLOC_Inspect, "Inspect"),
    TEXT(kLOC_Reveal_In_Finder, "Reveal in Finder"),
    TEXT(kLOC_Launch_External, "Launch with External Editor"),
    TEXT(kLOC_Save_Preview, "Save Preview Icon"),
    TEXT(kLOC_Move_To_Trash, "Move to Trash"),
    TEXT(kLOC_File, "File"),
    TEXT(kLOC_Save_Previews, "Save Preview Icons"),
    TEXT(kLOC_Find_Files_, "Find Files\xe2\x80\xa6"),
    TEXT(kLOC_Reveal, "Reveal"),
    TEXT(kLOC_Launch, "Launch"),
    TEXT(kLOC_Save_Preview_Short, "Save Preview"),
    TEXT(kLOC_Find_Button, "Find Files"),
    TEXT(kLOC_About, "About Brodelle"),
    TEXT(kLOC_About_, "About Brodelle\xe2\x80\xa6"),
    TEXT(kLOC_Item, "item"),
    TEXT(kLOC_Items, "items"),
    TEXT(kLOC_and_uses, "and uses"),
    TEXT(kLOC_Color, "color"),
    TEXT(kLOC_Colors, "colors"),
    TEXT(kLOC_contains, "contains"),
    TEXT(kLOC_Design, "Design"),
    TEXT(kLOC_Stitch, "stitch"),
    TEXT(kLOC_Stitches, "stitches"),
    TEXT(kLOC_tall, "tall"),
    TEXT(kLOC_wide, "wide"),
    TEXT(k_Language, "Default"),
    TEXT(kLOC_SureYouWantToDelete, "Are you sure you want to delete"),
    TEXT(kLOC_Item_WillBeMovedToTrash, "This item will be moved to the trash."),
    TEXT(kLOC_Items_WillBeMovedToTrash, "These items will be moved to the trash."),
    TEXT(kLOC_Yes, "Yes"),
    TEXT(kLOC_nilPictureMessage, "Sorry.  Your computer cannot draw previews this large."),
    TEXT(kLOC_FileQuit, "Quit Brodelle"),
    TEXT(kLOC_ToolbarHelp_FindFiles, "Select a folder to scan for DST files."),
    TEXT(kLOC_ToolbarHelp_Inspect, "Open an Inspector window."),
    TEXT(kLOC_ToolbarHelp_Reveal, "Reveal the selected file in the Finder."),
    TEXT(kLOC_ToolbarHelp_Launch, "Launch the selected file with an editor."),
    TEXT(kLOC_ToolbarHelp_SaveIcon, "Save the preview as a custom icon."),
    TEXT(kLOC_ToolbarHelp_Trash, "Move selected file(s) to the Trash."),
    TEXT(kLOC_FindingFiles, "Finding DST files\xe2\x80\xa6"),
    TEXT(kLOC_SavingIcons, "Saving custom icons\xe2\x80\xa6"),
    TEXT(kLOC_Launch_External2, "Launch with "),
    TEXT(kLOC_About_Web_, "Visit us on the Web\xe2\x80\xa6"),
    TEXT(kLOC_About_More, "Need more features?"),
    TEXT(kLOC_About_Contact_, "Contact us\xe2\x80\xa6"),
};
#undef TEXT

TEST(Localize, EveryDefaultByteForByte) {
  // Fixing the count catches a lookup added to or dropped from the table without the other.
  ASSERT_EQ(std::size(kTexts), 54u);
  for (const Text& text : kTexts) {
    EXPECT_EQ(text.lookup("").bytes(), text.english) << text.name;
    // With no catalogue loaded, "fr" answers the English default as well.
    EXPECT_EQ(text.lookup("fr").bytes(), text.english) << text.name;
  }
}

TEST(Localize, SpacesAndEllipsesAreKept) {
  EXPECT_EQ(Localize::kLOC_Launch_External2().bytes().back(), ' ');
  // "Empty" and "Sorry" are five letters each, so the double space after the full stop starts at
  // index 5.
  EXPECT_EQ(Localize::kLOC_EmptyMessage().bytes().find(".  "), 5u);
  EXPECT_EQ(Localize::kLOC_nilPictureMessage().bytes().find(".  "), 5u);
  int ellipses = 0;
  for (const Text& text : kTexts) {
    std::string bytes = text.lookup("").bytes();
    // Three dots are never used. Six entries end in the single ellipsis character: the Find Files,
    // About, Finding, Saving, Visit and Contact texts.
    EXPECT_EQ(bytes.find("..."), std::string::npos) << text.name;
    if (bytes.ends_with("\xe2\x80\xa6")) ++ellipses;
  }
  EXPECT_EQ(ellipses, 6);
}

TEST(Localize, CatalogueTranslationIsUsedWhenPresent) {
  // Each entry is "Localize." plus the lookup's name, a tab, the translation and a newline. "" and
  // "xx" take the translation, "it" keeps the English, and Cancel has no entry so it stays
  // English.
  Catalogue catalogue("Localize.kLOC_Yes\tOui\nLocalize.k_Language\tFrench\n");
  EXPECT_EQ(Localize::kLOC_Yes("").bytes(), "Oui");
  EXPECT_EQ(Localize::k_Language("").bytes(), "French");
  EXPECT_EQ(Localize::kLOC_Yes("xx").bytes(), "Oui");
  EXPECT_EQ(Localize::kLOC_Yes("it").bytes(), "Yes");
  EXPECT_EQ(Localize::kLOC_Cancel("").bytes(), "Cancel");
}

}  // namespace
