/*
 * Each item owns a QAction. Appending its first child creates a QMenu, owned by the item and set
 * as the action's submenu. Triggering the action calls choose under Application::guarded, which
 * tries the editing command first, then the frontmost window's handlers, then the application's,
 * and finally Event_Action. A submenu about to open passes the call up through parent_ to the
 * root, where MenuBar runs its enabling pass.
 */
#include "runtime/ui/MenuItem.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QObject>

#include "runtime/ui/Application.h"
#include "runtime/ui/EditCommands.h"
#include "runtime/ui/MenuHandlers.h"
#include "runtime/ui/MenuShortcut.h"

namespace rt {

MenuItem::MenuItem() : action_(std::make_unique<QAction>()) {
  QObject::connect(action_.get(), &QAction::triggered,
                   [this] { Application::guarded([this] { choose(); }); });
}

MenuItem::~MenuItem() {
  // Children are shared through Ref and may outlive this item, so their back pointers are cleared
  // before any of them climbs to a freed parent.
  for (const Ref<MenuItem>& item : items_) item->parent_ = nullptr;
  // The action lets go of the submenu before menu_ destroys it.
  if (menu_) action_->setMenu(static_cast<QMenu*>(nullptr));
}

void MenuItem::setText(const String& text) {
  text_ = text;
  // "-" makes the item a separator, which is a line: a separator with a text would show it.
  const bool separator = text.bytes() == "-";
  action_->setSeparator(separator);
  action_->setText(separator ? QString() : QString::fromStdString(text.toStdString()));
  if (menu_) menu_->setTitle(action_->text());
}

void MenuItem::setKeyboardShortcut(const String& shortcut) {
  shortcut_ = shortcut;
  action_->setShortcut(MenuShortcut::toKeySequence(shortcut));
}

bool MenuItem::Enabled() const {
  return action_->isEnabled();
}

void MenuItem::setEnabled(bool on) {
  action_->setEnabled(on);
}

void MenuItem::Append(const Ref<MenuItem>& item) {
  // A nil item is ignored, so it never enters items_.
  if (item.isNil()) return;
  if (!menu_) {
    menu_ = std::make_unique<QMenu>(action_->text());
    QObject::connect(menu_.get(), &QMenu::aboutToShow,
                     [this] { Application::guarded([this] { aboutToShowMenu(); }); });
    action_->setMenu(menu_.get());
  }
  item->parent_ = this;
  items_.push_back(item);
  menu_->addAction(item->action());
}

Ref<MenuItem> MenuItem::Item(int index) const {
  // Out-of-range indexes give nil; for example, with 3 items, index 3 or -1 returns nullptr.
  if (index < 0 || index >= Count()) return nullptr;
  return items_[static_cast<std::size_t>(index)];
}

Ref<MenuItem> MenuItem::Find(const String& name) const {
  // The item checks itself before its children, depth first, so the first match in that order
  // wins, even when the match is the menu bar itself.
  if (name_.compare(name, false) == 0) return Ref<MenuItem>(const_cast<MenuItem*>(this));
  for (const Ref<MenuItem>& item : items_) {
    if (Ref<MenuItem> found = item->Find(name)) return found;
  }
  return nullptr;
}

void MenuItem::autoEnableAll() {
  setEnabled(autoEnable_);
  for (const Ref<MenuItem>& item : items_) item->autoEnableAll();
}

void MenuItem::choose() {
  Ref<MenuItem> keep(this);  // a handler may drop the last other reference
  // A standard editing command on a focused text field goes first, so handlers never see Cut or
  // Paste meant for that field.
  if (EditCommands::run(name_)) return;
  if (MenuHandlers* window = MenuHandlers::frontmost(); window && window->handle(name_)) return;
  if (Application* app = Application::instance(); app && app->menuHandlers().handle(name_)) return;
  Event_Action();
}

void MenuItem::aboutToShowMenu() {
  if (parent_) parent_->aboutToShowMenu();
}

}  // namespace rt
