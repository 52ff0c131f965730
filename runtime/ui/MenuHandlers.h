#pragma once

#include <functional>
#include <map>
#include <string>

#include "runtime/core/String.h"

class QWidget;

namespace rt {

// The menu handlers of one window or of the application, bound by menu-item name, and the
// window's enabling pass. A window's table is attached to its top-level widget, so the menus
// find the table of the frontmost window.
class MenuHandlers {
 public:
  MenuHandlers() = default;
  MenuHandlers(const MenuHandlers&) = delete;
  MenuHandlers& operator=(const MenuHandlers&) = delete;
  ~MenuHandlers();

  // A handler answers True when it handled the command. Names match exactly, case included.
  void AddMenuHandler(const String& itemName, std::function<bool()> handler);
  // Runs the handler bound to itemName; False when there is none or it did not handle it.
  bool handle(const String& itemName) const;

  // The window's part of the enabling pass, run after the menu bar's own.
  void setEnableMenuItems(std::function<void()> enabler) { enabler_ = std::move(enabler); }
  void enableMenuItems() const;

  // Makes these the handlers of a top-level widget until they go or are attached elsewhere.
  void attach(QWidget* window);
  // The handlers of the application's active window; nullptr when it has none.
  static MenuHandlers* frontmost();

 private:
  std::map<std::string, std::function<bool()>> handlers_;
  std::function<void()> enabler_;
  QWidget* window_ = nullptr;
};

}  // namespace rt
