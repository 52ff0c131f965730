#pragma once

#include "runtime/ui/Toolbar.h"

// The main window's toolbar: eight items in a fixed order, which the window enables by
// position and dispatches by name.
class Toolbar_Preview : public rt::Toolbar {
 public:
  Toolbar_Preview();

  rt::Ref<rt::ToolButton> T_Find, ToolItem6, T_Inspect, T_Reveal, T_Launch, T_Preview, ToolItem5,
      T_Trash;

 private:
  rt::Ref<rt::ToolButton> appendItem(const char* name, int style, bool enabled,
                                     const rt::String& caption, const rt::String& help,
                                     const rt::Ref<rt::Picture>& icon = nullptr,
                                     const rt::Ref<rt::Picture>& twice = nullptr);
};
