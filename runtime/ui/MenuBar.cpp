#include "runtime/ui/MenuBar.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QMenuBar>

#include "runtime/ui/Application.h"
#include "runtime/ui/EditCommands.h"
#include "runtime/ui/MenuHandlers.h"

namespace rt {

namespace {

// A key press is offered to the shortcuts only after this event, so running the enabling
// pass here lets a shortcut see the states its menu would show.
class ShortcutWatch final : public QObject {
 public:
  explicit ShortcutWatch(MenuBar& bar) : bar_(bar) {}

  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::ShortcutOverride && !running_) {
      running_ = true;
      Application::guarded([this] { bar_.EnableMenuItems(); });
      running_ = false;
    }
    return false;
  }

 private:
  MenuBar& bar_;
  bool running_ = false;
};

}  // namespace

MenuBar::MenuBar() : shortcutWatch_(std::make_unique<ShortcutWatch>(*this)) {
  if (QCoreApplication* app = QCoreApplication::instance())
    app->installEventFilter(shortcutWatch_.get());
}

MenuBar::~MenuBar() = default;

Ref<MenuItem> MenuBar::Child(const String& name) const {
  for (int i = 0; i < Count(); ++i) {
    Ref<MenuItem> menu = Item(i);
    if (menu->Name().compare(name, false) == 0) return menu;
  }
  return nullptr;
}

void MenuBar::EnableMenuItems() {
  autoEnableAll();
  EditCommands::disableIn(*this);
  if (MenuHandlers* window = MenuHandlers::frontmost()) window->enableMenuItems();
  EditCommands::enableIn(*this);
}

QMenuBar* MenuBar::newWidget(QWidget* parent) const {
  auto* widget = new QMenuBar(parent);
  for (int i = 0; i < Count(); ++i) widget->addAction(Item(i)->action());
  return widget;
}

}  // namespace rt
