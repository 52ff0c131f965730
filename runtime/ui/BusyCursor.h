#pragma once

#include "runtime/ui/Application.h"

namespace rt {

// Switches the automatic busy cursor off while any guard lives and restores the earlier setting
// when the last one ends, on every way out, an exception included. Cooperative threads waiting
// for a render end their guards in any order, so the guards count rather than nest.
class BusyCursorOff {
 public:
  BusyCursorOff() noexcept {
    if (live_++ == 0) saved_ = Application::AutomaticBusyCursor();
    Application::setAutomaticBusyCursor(false);
  }
  ~BusyCursorOff() {
    if (--live_ == 0) Application::setAutomaticBusyCursor(saved_);
  }
  BusyCursorOff(const BusyCursorOff&) = delete;
  BusyCursorOff& operator=(const BusyCursorOff&) = delete;

 private:
  static inline int live_ = 0;
  static inline bool saved_ = true;
};

}  // namespace rt
