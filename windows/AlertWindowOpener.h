#pragma once

#include "previews/AlertOpener.h"

// Opens Globals.Alert's alerts as the application's own alert window. A modal script in force
// answers in place of the user, so that nothing waits on a window in tests.
class AlertWindowOpener : public AlertOpener {
 public:
  void open(const rt::String& main, const rt::String& sub, const rt::String& title, bool showCancel,
            QWidget* parent) override;

  // Makes the alert window the one Globals.Alert opens.
  static void installShared();
};
