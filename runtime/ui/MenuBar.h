#pragma once

#include <memory>

#include "runtime/ui/MenuItem.h"

class QMenuBar;
class QObject;
class QWidget;

namespace rt {

// A menu bar: its items are the menus. Before every use of the menus (a menu opening, a key
// that may be a shortcut) it runs the enabling pass: every item takes its AutoEnable, except the
// standard editing commands, which start disabled; then the frontmost window's enabling decides
// the rest, and the standard editing commands that act on the focused text field are enabled.
class MenuBar : public MenuItem {
 public:
  MenuBar();
  ~MenuBar() override;

  // The top-level menu of that exact name; nil when none.
  Ref<MenuItem> Child(const String& name) const;

  void EnableMenuItems();

  // A new menu-bar widget showing these menus, for a window to own.
  QMenuBar* newWidget(QWidget* parent) const;

 protected:
  void aboutToShowMenu() override { EnableMenuItems(); }

 private:
  std::unique_ptr<QObject> shortcutWatch_;
};

}  // namespace rt
