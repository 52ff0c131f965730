#pragma once

#include "runtime/ui/Application.h"

namespace rt {

// Switches the automatic busy cursor off for a scope and restores the earlier setting on every
// way out, an exception included; nested guards restore in turn.
class BusyCursorOff {
 public:
  BusyCursorOff() noexcept : previous_(Application::AutomaticBusyCursor()) {
    Application::setAutomaticBusyCursor(false);
  }
  ~BusyCursorOff() { Application::setAutomaticBusyCursor(previous_); }
  BusyCursorOff(const BusyCursorOff&) = delete;
  BusyCursorOff& operator=(const BusyCursorOff&) = delete;

 private:
  bool previous_;
};

}  // namespace rt
