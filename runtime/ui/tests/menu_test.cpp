/*
 * Checks how a menu bar built from named items behaves once attached to a shown, active main
 * window: how items are looked up, how the enabling pass sets each item's state, and in what order
 * a chosen item's handlers run. Each fixture test gets a fresh bar, window and handler set from
 * the constructor, which fails the test unless the window becomes active. One case walks a table
 * of focus and text states in a field through the enabling pass, and a separate suite checks how
 * written shortcuts become key sequences.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTest>
#include <string>
#include <vector>

#include "runtime/ui/Application.h"
#include "runtime/ui/MenuBar.h"
#include "runtime/ui/MenuHandlers.h"
#include "runtime/ui/MenuItem.h"
#include "runtime/ui/MenuShortcut.h"
#include "runtime/ui/tests/support/BecomesActive.h"

namespace {

int argc = 1;
char name[] = "runtime_ui_menu_test";
char* argv[] = {name, nullptr};

// Builds one item; autoEnable decides whether the enabling pass turns it on by itself or leaves it
// off for the window's callback to enable, as editInspect shows below.
rt::Ref<rt::MenuItem> item(const char* itemName, const char* text, const char* shortcut,
                           bool autoEnable) {
  auto made = rt::New<rt::MenuItem>();
  made->setName(itemName);
  made->setAutoEnable(autoEnable);
  made->setText(text);
  made->setKeyboardShortcut(shortcut);
  return made;
}

// A bar of one menu, "FileMenu", with an automatic item and one the window enables.
class MenuTest : public ::testing::Test {
 protected:
  // Children are appended through the bar's Child lookup by the top-level item's name, so
  // "FileMenu" must be appended before them. The widget is made only once the items exist, and the
  // window is activated last, which the key press in the shortcut test relies on.
  MenuTest() {
    bar = rt::New<rt::MenuBar>();
    bar->Append(item("FileMenu", "File", "", true));
    bar->Child("FileMenu")->Append(item("FileOpenFolder", "Find Files…", "Cmd+F", true));
    bar->Child("FileMenu")->Append(item("UntitledSeparator", "-", "", true));
    bar->Child("FileMenu")->Append(item("editInspect", "Inspect", "Cmd+I", false));
    window.setMenuBar(bar->newWidget(&window));
    handlers.attach(&window);
    window.show();
    window.activateWindow();
    EXPECT_TRUE(becomesActive(&window));
  }

  // Declared first, so it is constructed before the bar and window and destroyed after them; Qt
  // widgets need an application object alive.
  rt::Application app{argc, argv};
  rt::Ref<rt::MenuBar> bar;
  QMainWindow window;
  rt::MenuHandlers handlers;
  // Records which callbacks ran, in order, for the tests to compare.
  std::vector<std::string> calls;
};

TEST_F(MenuTest, ItemsAreFoundByTheirExactName) {
  EXPECT_EQ(bar->Find("editInspect")->Text().toStdString(), "Inspect");
  // Lookup is case-sensitive: "EditInspect" differs from "editInspect" only in its first letter.
  EXPECT_TRUE(bar->Find("EditInspect").isNil());
  EXPECT_TRUE(bar->Child("FileOpenFolder").isNil());  // not a menu of the bar
  EXPECT_TRUE(bar->Find("UntitledSeparator")->action()->isSeparator());
}

// The menu shows a separator's text beside its line; "-" only says that it is one.
TEST_F(MenuTest, ASeparatorIsALineWithoutText) {
  const rt::Ref<rt::MenuItem> separator = bar->Find("UntitledSeparator");
  EXPECT_EQ(separator->Text().toStdString(), "-");
  EXPECT_TRUE(separator->action()->text().isEmpty());
}

TEST_F(MenuTest, EnablingPassGivesAutoEnableThenTheFrontmostWindowDecides) {
  // Switched on first so that the check inside the callback shows the pass reset it; the callback
  // then turns off FileOpenFolder, an automatic item, and that choice outlasts the pass.
  bar->Find("editInspect")->setEnabled(true);
  handlers.setEnableMenuItems([&] {
    calls.push_back("enable");
    EXPECT_FALSE(bar->Find("editInspect")->Enabled());  // the pass reset it first
    bar->Find("FileOpenFolder")->setEnabled(false);
  });
  bar->EnableMenuItems();
  EXPECT_EQ(calls, std::vector<std::string>{"enable"});
  EXPECT_FALSE(bar->Find("editInspect")->Enabled());
  EXPECT_FALSE(bar->Find("FileOpenFolder")->Enabled());
}

TEST_F(MenuTest, OpeningAMenuRunsTheEnablingPass) {
  handlers.setEnableMenuItems([&] { calls.push_back("enable"); });
  // Emitting aboutToShow directly stands for the menu opening, with no popup shown.
  emit bar->Child("FileMenu")->menu()->aboutToShow();
  EXPECT_EQ(calls, std::vector<std::string>{"enable"});
}

TEST_F(MenuTest, ChoosingRunsTheWindowsHandlerBeforeTheApplications) {
  // A window handler that returns false passes the command on, so the application's handler runs
  // next and both entries appear, window first.
  handlers.AddMenuHandler("FileOpenFolder", [&] {
    calls.push_back("window");
    return false;  // not handled: the application's turn
  });
  app.AddMenuHandler("FileOpenFolder", [&] {
    calls.push_back("app");
    return true;
  });
  bar->Find("FileOpenFolder")->action()->trigger();
  EXPECT_EQ(calls, (std::vector<std::string>{"window", "app"}));
}

TEST_F(MenuTest, AShortcutSeesTheStateTheEnablingPassGives) {
  // Disabled now; the window enables it when asked, as it would before the menu opens.
  handlers.setEnableMenuItems([&] { bar->Find("editInspect")->setEnabled(true); });
  handlers.AddMenuHandler("editInspect", [&] {
    calls.push_back("inspect");
    return true;
  });
  // Disabled just before the key press, so the handler runs only if the shortcut sees the state
  // the enabling callback gives.
  bar->Find("editInspect")->setEnabled(false);
  window.setFocus();
  QTest::keyClick(&window, Qt::Key_I, Qt::ControlModifier);
  EXPECT_EQ(calls, std::vector<std::string>{"inspect"});
}

// The standard editing commands, automatic as an application makes them, are enabled only when
// they act on the focused text field; a window's enabling may still take one for its own.
TEST_F(MenuTest, EditingCommandsAreEnabledWhereTheyAct) {
  bar->Append(item("EditMenu", "Edit", "", true));
  const char* const names[] = {"EditUndo",  "EditCut",   "EditCopy",
                               "EditPaste", "EditClear", "EditSelectAll"};
  for (const char* command : names)
    bar->Child("EditMenu")->Append(item(command, command, "", true));
  auto* field = new QPlainTextEdit(&window);
  window.setCentralWidget(field);
  field->show();

  struct Case {
    const char* what;
    bool focused, readOnly, typed, selected;
    const char* enabled;  // the commands enabled, by initial: Undo cuT Copy Paste cLear All
  } cases[] = {
      {"no field focused", false, false, true, true, ""},
      {"an empty field", true, false, false, false, "P"},
      {"typed, nothing selected", true, false, true, false, "UPA"},
      {"typed and selected", true, false, true, true, "UTCPLA"},
      {"read-only, selected", true, true, true, true, "CA"},
      {"read-only, nothing selected", true, true, true, false, "A"},
  };
  // Position k here matches names[k], so a case's enabled string lists the commands expected on;
  // for example "CA" means only EditCopy and EditSelectAll.
  const char initials[] = "UTCPLA";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from an empty, editable field with no undo history; read-only is set only
    // after the typing and selecting.
    field->clear();
    field->document()->clearUndoRedoStacks();
    field->setReadOnly(false);
    if (c.typed) field->insertPlainText("stitches");
    if (c.selected) field->selectAll();
    field->setReadOnly(c.readOnly);
    if (c.focused)
      field->setFocus();
    else
      field->clearFocus();
    // Guards the table: if focus did not land where the case says, its expected commands would not
    // apply.
    ASSERT_EQ(QApplication::focusWidget() == field, c.focused);
    bar->EnableMenuItems();
    for (int k = 0; k < 6; ++k) {
      const bool expected = std::string(c.enabled).find(initials[k]) != std::string::npos;
      EXPECT_EQ(bar->Find(names[k])->Enabled(), expected) << names[k];
    }
  }

  field->clearFocus();
  // With no field focused every editing command is off, yet the window's callback can still turn
  // EditCopy on while EditPaste stays off.
  handlers.setEnableMenuItems([&] { bar->Find("EditCopy")->setEnabled(true); });
  bar->EnableMenuItems();
  EXPECT_TRUE(bar->Find("EditCopy")->Enabled());
  EXPECT_FALSE(bar->Find("EditPaste")->Enabled());
}

TEST(MenuShortcutTest, CommandIsControlAndDeleteIsTheDeleteKey) {
  struct Case {
    const char* written;
    QKeySequence expected;
  } cases[] = {{"Cmd+F", QKeySequence(Qt::CTRL | Qt::Key_F)},
               {"Cmd+Delete", QKeySequence(Qt::CTRL | Qt::Key_Delete)},
               {"Cmd+Shift+S", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
               {"Option+Q", QKeySequence(Qt::ALT | Qt::Key_Q)},
               {"", QKeySequence()}};
  // Cmd becomes Control and Option becomes Alt; an empty string gives an empty sequence.
  for (const Case& c : cases) {
    EXPECT_EQ(rt::MenuShortcut::toKeySequence(c.written), c.expected) << c.written;
  }
}

}  // namespace
