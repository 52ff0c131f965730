#pragma once

#include <QtGlobal>

#include "runtime/core/Event.h"
#include "runtime/core/Object.h"
#include "runtime/threads/Clock.h"

namespace rt {

class Scheduler;

// A timer that raises Action on the main context, driven by the current scheduler's clock.
// A single-shot timer reads Mode 0 from the moment it fires, so its Action may arm it again.
class Timer : public Object {
 public:
  static constexpr int Off = 0;
  static constexpr int Single = 1;
  static constexpr int Multiple = 2;

  Timer() = default;
  Q_DISABLE_COPY_MOVE(Timer)
  ~Timer() override;

  // Switching from off to on starts the countdown; setting the mode a timer already has
  // changes nothing, so off-then-on is the way to restart it. A value other than 0, 1 or 2
  // raises InvalidArgumentException.
  int Mode() const noexcept { return mode_; }
  void setMode(int mode);

  // In milliseconds. Changing it restarts the countdown of a running timer. Periods below
  // 1 ms count as 1 ms.
  int Period() const noexcept { return period_; }
  void setPeriod(int ms);

  Event<void()> Action;

 protected:
  // Raises Action; a subclass that overrides it handles the event itself.
  virtual void Event_Action() { Action(); }

 private:
  friend class Scheduler;

  void start();
  void stop();
  void fire();

  int mode_ = Off;
  int period_ = 1000;
  Scheduler* scheduler_ = nullptr;  // while armed
  Clock::Time due_{0};
  unsigned long long sequence_ = 0;
};

}  // namespace rt
