#include "runtime/ui/QuitMenuItem.h"

#include <QApplication>

#include "runtime/ui/Application.h"

namespace rt {

bool QuitMenuItem::Event_Action() {
  Application* app = Application::instance();
  if (!app) return false;
  // Every window closes as it would by its close button, so each runs its own Close first.
  QApplication::closeAllWindows();
  app->Quit();
  return true;
}

}  // namespace rt
