/*
 * Checks the preview toolbar against a fixed table of its eight items, covering name, style,
 * enabled state, caption, help tag and whether an icon is present. It also checks that a space's
 * action reaches no Action handler while Find's reaches it once. The fixture points the bundle at
 * the built program for each test and clears that path in its destructor.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <filesystem>
#include <string>

#include "app/Toolbar_Preview.h"
#include "runtime/core/Bundle.h"
#include "runtime/ui/Application.h"

namespace {

int argc = 1;
char name[] = "app_toolbar_preview_test";
char* argv[] = {name, nullptr};

class ToolbarPreviewTest : public ::testing::Test {
 protected:
  ToolbarPreviewTest() {
    rt::Bundle::setExecutableFile(std::filesystem::path(BRODELLE_BUNDLE) / "bin/brodelle");
  }
  ~ToolbarPreviewTest() override { rt::Bundle::setExecutableFile(std::nullopt); }
  rt::Application app{argc, argv};
};

TEST_F(ToolbarPreviewTest, EightItemsInOrderWithOnlyFindAndTheSpacesEnabled) {
  Toolbar_Preview bar;
  struct Row {
    const char* name;
    // Style 6 marks the two spaces; every button in the table has style 0.
    int style;
    bool enabled;
    const char* caption;
    const char* help;
    // True only for Reveal, Launch and Save Preview; every other item is expected to have a nil
    // icon.
    bool bundleIcon;
  } rows[] = {
      {"T_Find", 0, true, "Find Files", "Select a folder to scan for DST files.", false},
      {"ToolItem6", 6, true, "Untitled", "", false},
      {"T_Inspect", 0, false, "Inspect", "Open an Inspector window.", false},
      {"T_Reveal", 0, false, "Reveal", "Reveal the selected file in the Finder.", true},
      {"T_Launch", 0, false, "Launch", "Launch the selected file with an editor.", true},
      {"T_Preview", 0, false, "Save Preview", "Save the preview as a custom icon.", true},
      {"ToolItem5", 6, true, "Untitled", "", false},
      {"T_Trash", 0, false, "Trash", "Move selected file(s) to the Trash.", false},
  };
  ASSERT_EQ(bar.Count(), 8);
  for (int i = 0; i < 8; ++i) {
    const Row& row = rows[i];
    rt::Ref<rt::ToolButton> item = bar.Item(i);
    EXPECT_EQ(item->Name().toStdString(), row.name);
    EXPECT_EQ(item->Style(), row.style) << row.name;
    EXPECT_EQ(item->Enabled(), row.enabled) << row.name;
    EXPECT_EQ(item->Caption().toStdString(), row.caption) << row.name;
    EXPECT_EQ(item->HelpTag().toStdString(), row.help) << row.name;
    EXPECT_EQ(!item->Icon().isNil(), row.bundleIcon) << row.name;
  }
  // The named members are the very objects the toolbar hands out by index, first and last.
  EXPECT_EQ(bar.T_Find, bar.Item(0));
  EXPECT_EQ(bar.T_Trash, bar.Item(7));
}

TEST_F(ToolbarPreviewTest, ClickingASpaceRunsNoCommand) {
  Toolbar_Preview bar;
  int clicks = 0;
  bar.Action.attach([&](rt::Ref<rt::ToolButton>) { ++clicks; });
  bar.ToolItem6->action()->trigger();  // a space shows no button: its action is not placed
  EXPECT_EQ(clicks, 0);
  bar.T_Find->action()->trigger();
  EXPECT_EQ(clicks, 1);
}

}  // namespace
