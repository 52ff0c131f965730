#pragma once

#include "runtime/core/String.h"

class QWidget;

// How Globals.Alert opens the application's alert window. The windows layer installs its own
// opener; until it does, a plain message box stands in for the window.
class AlertOpener {
 public:
  virtual ~AlertOpener() = default;

  // Shows the alert with its main and secondary texts and title, the Cancel button only when
  // showCancel is True, modal within parent (or for the whole application when parent is
  // nullptr); returns once it is closed.
  virtual void open(const rt::String& main, const rt::String& sub, const rt::String& title,
                    bool showCancel, QWidget* parent) = 0;

  // The opener in force; install(nullptr) returns to the message box.
  static AlertOpener& current();
  static void install(AlertOpener* opener);
};
