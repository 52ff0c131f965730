/*
 * Builds a fixed, unmovable toolbar with 32-pixel icons and captions under them. Appended items
 * are kept in order for Count and Item. A space becomes a blank widget of fixed width, and a
 * button adds its own action. Clicking that action raises Action with the item, run through the
 * application's guard.
 */
#include "runtime/ui/Toolbar.h"

#include <QAction>
#include <QToolBar>
#include <QWidget>

#include "runtime/ui/Application.h"

namespace rt {

namespace {

constexpr int kIconSize = 32;
constexpr int kSpaceWidth = 16;

}  // namespace

Toolbar::Toolbar() : widget_(new QToolBar) {
  widget_->setMovable(false);
  widget_->setFloatable(false);
  widget_->setIconSize(QSize(kIconSize, kIconSize));
  widget_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  widget_->setContextMenuPolicy(Qt::PreventContextMenu);
}

Toolbar::~Toolbar() {
  // A toolbar no window took is ours to free; a placed one goes with its window.
  if (widget_ && !widget_->parent()) delete widget_.data();
}

void Toolbar::Append(const Ref<ToolButton>& item) {
  if (item.isNil()) return;
  items_.push_back(item);
  if (item->isSpace()) {
    auto* space = new QWidget;
    space->setFixedWidth(kSpaceWidth);
    widget_->addWidget(space);
    return;
  }
  widget_->addAction(item->action());
  ToolButton* raw = item.get();
  // With the toolbar widget as the context, the connection ends when that widget is destroyed; the
  // item behind the raw pointer is also held in items_.
  QObject::connect(item->action(), &QAction::triggered, widget_, [this, raw] {
    Application::guarded([this, raw] { Action(Ref<ToolButton>(raw)); });
  });
}

QToolBar* Toolbar::widget() const noexcept {
  return widget_;
}

Ref<ToolButton> Toolbar::Item(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return items_[static_cast<std::size_t>(index)];
}

}  // namespace rt
