#pragma once

#include <memory>
#include <vector>

#include "runtime/core/Object.h"
#include "runtime/core/String.h"

class QAction;
class QMenu;

namespace rt {

// One item of a menu, or a menu when items are appended to it. A text of "-" makes a
// separator. Choosing an item runs the standard editing command of its name on the focused text
// field, else the handler bound to its name in the frontmost window, else the application's,
// else the item's own Action.
class MenuItem : public Object {
 public:
  MenuItem();
  ~MenuItem() override;

  String Name() const { return name_; }
  void setName(const String& name) { name_ = name; }
  String Text() const { return text_; }
  void setText(const String& text);
  // "Cmd+F": Cmd (the command key) is Ctrl here, Option is Alt; empty for none.
  String KeyboardShortcut() const { return shortcut_; }
  void setKeyboardShortcut(const String& shortcut);
  // An item that enables itself in every enabling pass; the others start each pass disabled.
  bool AutoEnable() const noexcept { return autoEnable_; }
  void setAutoEnable(bool on) noexcept { autoEnable_ = on; }
  bool Enabled() const;
  void setEnabled(bool on);

  void Append(const Ref<MenuItem>& item);
  int Count() const noexcept { return static_cast<int>(items_.size()); }
  // The item at a 0-based index; nil outside the range.
  Ref<MenuItem> Item(int index) const;
  // This item or the first below it with that exact name; nil when none.
  Ref<MenuItem> Find(const String& name) const;

  // The menu bar's enabling pass over this item and those below it.
  void autoEnableAll();
  // Runs the command as if the user had chosen the item.
  void choose();

  QAction* action() const noexcept { return action_.get(); }
  // The submenu; nullptr while no item has been appended.
  QMenu* menu() const noexcept { return menu_.get(); }

 protected:
  // What the item does when no handler took it; answers whether it did something.
  virtual bool Event_Action() { return false; }
  // Runs before the item's menu opens; the menu bar runs its enabling pass here.
  virtual void aboutToShowMenu();
  MenuItem* parent() const noexcept { return parent_; }

 private:
  String name_, text_, shortcut_;
  bool autoEnable_ = true;
  std::unique_ptr<QAction> action_;
  std::unique_ptr<QMenu> menu_;
  std::vector<Ref<MenuItem>> items_;
  MenuItem* parent_ = nullptr;
};

}  // namespace rt
