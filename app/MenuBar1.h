#pragma once

#include "runtime/ui/MenuBar.h"

// The application's one menu bar: File, Edit and Help. The application object and the main
// window bind their commands to its items by item name.
class MenuBar1 : public rt::MenuBar {
 public:
  MenuBar1();

  // The one instance, made on first use; Release drops it at exit.
  static rt::Ref<MenuBar1> Instance();
  static void Release();

  void Untitled0();  // File
  void Untitled1();  // Edit
  void Untitled2();  // Help

 private:
  void appendMenu(const char* name, const rt::String& text);
  void appendItem(const char* menu, rt::Ref<rt::MenuItem> item, const char* name,
                  const rt::String& text, const char* shortcut, bool autoEnable);
  void appendSeparator(const char* menu, const char* name);
};
