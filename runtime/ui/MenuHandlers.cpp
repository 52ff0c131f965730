/*
 * Keeps a process-wide map from top-level widgets to their handler tables. attach moves a table's
 * entry and the destructor removes it, so the map drops a table when it goes. frontmost looks up
 * the active window, and handle finds a handler by its name converted to std::string.
 */
#include "runtime/ui/MenuHandlers.h"

#include <QApplication>
#include <QWidget>

namespace rt {

namespace {

std::map<const QWidget*, MenuHandlers*>& attached() {
  static std::map<const QWidget*, MenuHandlers*> tables;
  return tables;
}

}  // namespace

MenuHandlers::~MenuHandlers() {
  attach(nullptr);
}

void MenuHandlers::AddMenuHandler(const String& itemName, std::function<bool()> handler) {
  handlers_[itemName.toStdString()] = std::move(handler);
}

bool MenuHandlers::handle(const String& itemName) const {
  auto found = handlers_.find(itemName.toStdString());
  // A name bound to an empty std::function counts as having no handler.
  if (found == handlers_.end() || !found->second) return false;
  // A copy, so a handler that rebinds its own name runs to its end.
  std::function<bool()> handler = found->second;
  return handler();
}

void MenuHandlers::enableMenuItems() const {
  if (enabler_) enabler_();
}

void MenuHandlers::attach(QWidget* window) {
  if (window_) attached().erase(window_);
  window_ = window;
  if (window_) attached()[window_] = this;
}

MenuHandlers* MenuHandlers::frontmost() {
  QWidget* active = QApplication::activeWindow();
  if (!active) return nullptr;
  auto found = attached().find(active->window());
  return found == attached().end() ? nullptr : found->second;
}

}  // namespace rt
