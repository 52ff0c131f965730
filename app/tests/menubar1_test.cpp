/*
 * Checks the bar that MenuBar1 builds: three menus in order, then each item's name, text,
 * shortcut, auto-enable flag and separator state, and what an enabling pass leaves enabled when no
 * window is in front. Each test makes its own application and takes the shared bar. The fixture's
 * destructor releases the bar, so the next test gets a new one. expectMenu compares a menu with a
 * table row by row, and a row whose text is "-" stands for a separator.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QKeySequence>
#include <string>
#include <vector>

#include "app/MenuBar1.h"
#include "runtime/ui/Application.h"

namespace {

// These live at namespace scope so they stay valid for as long as each fixture's application
// exists.
int argc = 1;
char name[] = "app_menubar1_test";
char* argv[] = {name, nullptr};

struct Row {
  const char* name;
  const char* text;
  QKeySequence shortcut;
  bool autoEnable;
};

void expectMenu(const rt::Ref<rt::MenuItem>& menu, const std::vector<Row>& rows) {
  // ASSERT leaves the helper when the counts differ, so the loop never reads past the end of rows.
  ASSERT_EQ(menu->Count(), static_cast<int>(rows.size())) << menu->Name().toStdString();
  for (int i = 0; i < menu->Count(); ++i) {
    const Row& row = rows[static_cast<std::size_t>(i)];
    rt::Ref<rt::MenuItem> item = menu->Item(i);
    EXPECT_EQ(item->Name().toStdString(), row.name);
    EXPECT_EQ(item->Text().toStdString(), row.text) << row.name;
    EXPECT_EQ(item->action()->shortcut(), row.shortcut) << row.name;
    EXPECT_EQ(item->AutoEnable(), row.autoEnable) << row.name;
    // An item is a separator exactly when its expected text is "-".
    EXPECT_EQ(item->action()->isSeparator(), std::string(row.text) == "-") << row.name;
  }
}

// An empty sequence, used for items that have no shortcut.
const QKeySequence none;
QKeySequence ctrl(Qt::Key key) {
  return QKeySequence(Qt::CTRL | key);
}

class MenuBar1Test : public ::testing::Test {
 protected:
  // The destructor body runs before the members are destroyed, so the bar is released while the
  // application still exists.
  ~MenuBar1Test() override { MenuBar1::Release(); }
  rt::Application app{argc, argv};
  // Declared after app, so it is initialised after the application is made.
  rt::Ref<MenuBar1> bar = MenuBar1::Instance();
};

TEST_F(MenuBar1Test, OneBarOfThreeMenus) {
  // A second call to Instance gives back the same bar.
  EXPECT_EQ(MenuBar1::Instance(), bar);
  ASSERT_EQ(bar->Count(), 3);
  const char* names[] = {"FileMenu", "EditMenu", "HelpMenu"};
  const char* texts[] = {"File", "Edit", "Help"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(bar->Item(i)->Name().toStdString(), names[i]);
    EXPECT_EQ(bar->Item(i)->Text().toStdString(), texts[i]);
  }
}

TEST_F(MenuBar1Test, FileMenu) {
  // The File menu also holds the About item, but that item is hidden.
  expectMenu(bar->Child("FileMenu"), {{"FileOpenFolder", "Find Files…", ctrl(Qt::Key_F), true},
                                      {"FileQuit", "Quit Brodelle", ctrl(Qt::Key_Q), true},
                                      {"AppleAbout", "About Brodelle…", none, true}});
  // No application menu here: the About item is reached through Help.
  EXPECT_FALSE(bar->Find("AppleAbout")->action()->isVisible());
}

TEST_F(MenuBar1Test, EditMenu) {
  // Separators get generated names and have auto-enable set.
  expectMenu(bar->Child("EditMenu"),
             {{"EditUndo", "&Undo", ctrl(Qt::Key_Z), true},
              {"UntitledMenu1", "-", none, true},
              {"EditCut", "Cut", ctrl(Qt::Key_X), true},
              {"EditCopy", "Copy", ctrl(Qt::Key_C), true},
              {"EditPaste", "Paste", ctrl(Qt::Key_V), true},
              {"EditClear", "Clear", none, true},
              {"UntitledMenu0", "-", none, true},
              {"EditSelectAll", "Select all", ctrl(Qt::Key_A), false},
              {"UntitledSeparator", "-", none, true},
              {"editInspect", "Inspect", ctrl(Qt::Key_I), false},
              {"EditReveal", "Reveal in Finder", ctrl(Qt::Key_R), false},
              {"EditLaunch", "Launch with External Editor", ctrl(Qt::Key_L), false},
              {"EditSetPreview", "Save Preview Icon", ctrl(Qt::Key_S), false},
              {"UntitledSeparator0", "-", none, true},
              {"EditTrash", "Move to Trash", ctrl(Qt::Key_Delete), false}});
}

TEST_F(MenuBar1Test, HelpMenuHasNoShortcuts) {
  expectMenu(bar->Child("HelpMenu"), {{"Help_About", "About Brodelle…", none, true},
                                      {"UntitledSeparator1", "-", none, true},
                                      {"Help_More", "Need more features?", none, true},
                                      {"UntitledSeparator2", "-", none, true},
                                      {"Help_Web", "Visit us on the Web…", none, true},
                                      {"Help_Contact", "Contact us…", none, true}});
}

TEST_F(MenuBar1Test, TheSelectionAndEditingItemsStartEveryEnablingPassDisabled) {
  // The item is turned on first, so the check shows the pass turning it off and not just leaving
  // it off.
  bar->Find("EditTrash")->setEnabled(true);
  bar->EnableMenuItems();  // no window in front: the bar's own pass alone
  for (const char* item : {"EditSelectAll", "editInspect", "EditReveal", "EditLaunch",
                           "EditSetPreview", "EditTrash"}) {
    EXPECT_FALSE(bar->Find(item)->Enabled()) << item;
  }
  // With no text field to act on, the standard editing commands do nothing.
  for (const char* item : {"EditUndo", "EditCut", "EditCopy", "EditPaste", "EditClear"}) {
    EXPECT_FALSE(bar->Find(item)->Enabled()) << item;
  }
  // Items outside the selection and editing groups stay enabled after the pass.
  EXPECT_TRUE(bar->Find("FileOpenFolder")->Enabled());
}

}  // namespace
