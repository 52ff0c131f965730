/*
 * Quits the application, closing its windows, and reports the command handled; without an
 * application, it reports the command unhandled.
 */
#include "runtime/ui/QuitMenuItem.h"

#include "runtime/ui/Application.h"

namespace rt {

bool QuitMenuItem::Event_Action() {
  Application* app = Application::instance();
  if (!app) return false;
  app->quitClosingWindows();
  return true;
}

}  // namespace rt
