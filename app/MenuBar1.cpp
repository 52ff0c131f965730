/*
 * Builds the File, Edit and Help menus, in that order. appendItem and appendSeparator find their
 * menu by name through Child, so each menu must be appended before its items. Instance creates the
 * single bar on first call and keeps it in a function-local static Ref. Release sets that Ref to
 * nil, so a later Instance call builds a new bar.
 */
#include "app/MenuBar1.h"

#include "previews/Localize.h"
#include "runtime/ui/AppleMenuItem.h"
#include "runtime/ui/QuitMenuItem.h"

namespace {

rt::Ref<MenuBar1>& instance() {
  static rt::Ref<MenuBar1> bar;
  return bar;
}

}  // namespace

// The call order sets the menus' order on the bar.
MenuBar1::MenuBar1() {
  Untitled0();
  Untitled1();
  Untitled2();
}

rt::Ref<MenuBar1> MenuBar1::Instance() {
  if (instance().isNil()) instance() = rt::New<MenuBar1>();
  return instance();
}

void MenuBar1::Release() {
  instance() = nullptr;
}

void MenuBar1::Untitled0() {
  appendMenu("FileMenu", Localize::kLOC_File(""));
  appendItem("FileMenu", rt::New<rt::MenuItem>(), "FileOpenFolder", Localize::kLOC_Find_Files_(""),
             "Cmd+F", true);
  appendItem("FileMenu", rt::New<rt::QuitMenuItem>(), "FileQuit", Localize::kLOC_FileQuit(""),
             "Cmd+Q", true);
  appendItem("FileMenu", rt::New<rt::AppleMenuItem>(), "AppleAbout", Localize::kLOC_About_(""), "",
             true);
}

void MenuBar1::Untitled1() {
  appendMenu("EditMenu", Localize::kLOC_Edit(""));
  const auto item = [this](const char* name, const rt::String& text, const char* shortcut,
                           bool autoEnable) {
    appendItem("EditMenu", rt::New<rt::MenuItem>(), name, text, shortcut, autoEnable);
  };
  item("EditUndo", "&Undo", "Cmd+Z", true);
  appendSeparator("EditMenu", "UntitledMenu1");
  item("EditCut", Localize::kLOC_Cut(""), "Cmd+X", true);
  item("EditCopy", Localize::kLOC_Copy(""), "Cmd+C", true);
  item("EditPaste", Localize::kLOC_Paste(""), "Cmd+V", true);
  item("EditClear", Localize::kLOC_Clear(""), "", true);
  appendSeparator("EditMenu", "UntitledMenu0");
  // Select All and the selection commands below do not auto-enable. The window's enabling pass
  // switches them on by these exact names, including the lower-case "editInspect", so renaming one
  // breaks that pass.
  item("EditSelectAll", Localize::kLOC_Select_All(""), "Cmd+A", false);
  appendSeparator("EditMenu", "UntitledSeparator");
  item("editInspect", Localize::kLOC_Inspect(""), "Cmd+I", false);
  item("EditReveal", Localize::kLOC_Reveal_In_Finder(""), "Cmd+R", false);
  // Its text is only the starting caption; the enabling pass replaces it with the launch caption,
  // doubling each '&'.
  item("EditLaunch", Localize::kLOC_Launch_External(""), "Cmd+L", false);
  item("EditSetPreview", Localize::kLOC_Save_Preview(""), "Cmd+S", false);
  appendSeparator("EditMenu", "UntitledSeparator0");
  item("EditTrash", Localize::kLOC_Move_To_Trash(""), "Cmd+Delete", false);
}

void MenuBar1::Untitled2() {
  appendMenu("HelpMenu", Localize::kLOC_Help(""));
  const auto item = [this](const char* name, const rt::String& text) {
    appendItem("HelpMenu", rt::New<rt::MenuItem>(), name, text, "", true);
  };
  item("Help_About", Localize::kLOC_About_(""));
  appendSeparator("HelpMenu", "UntitledSeparator1");
  item("Help_More", Localize::kLOC_About_More(""));
  appendSeparator("HelpMenu", "UntitledSeparator2");
  item("Help_Web", Localize::kLOC_About_Web_(""));
  item("Help_Contact", Localize::kLOC_About_Contact_(""));
}

// Top-level menus always auto-enable and have an empty shortcut.
void MenuBar1::appendMenu(const char* name, const rt::String& text) {
  auto menu = rt::New<rt::MenuItem>();
  menu->setName(name);
  menu->setAutoEnable(true);
  menu->setText(text);
  menu->setKeyboardShortcut("");
  Append(menu);
}

void MenuBar1::appendItem(const char* menu, rt::Ref<rt::MenuItem> item, const char* name,
                          const rt::String& text, const char* shortcut, bool autoEnable) {
  item->setName(name);
  item->setAutoEnable(autoEnable);
  item->setText(text);
  item->setKeyboardShortcut(shortcut);
  Child(menu)->Append(item);
}

void MenuBar1::appendSeparator(const char* menu, const char* name) {
  auto item = rt::New<rt::MenuItem>();
  item->setName(name);
  item->setAutoEnable(true);
  // The text "-" makes the item a separator; each separator still needs its own name.
  item->setText("-");
  Child(menu)->Append(item);
}
