#pragma once

#include "runtime/ui/Control.h"

namespace rt {

// An indeterminate progress wheel: a ring of spokes that turns while the control is shown and
// turning; a wheel that is not turning draws nothing. Starting and stopping it leaves the control
// shown: showing or hiding a widget under the pointer asks the display server where the pointer
// is, and waits for the answer.
class ProgressWheel : public Control {
 public:
  ProgressWheel();

  bool Turning() const;
  void setTurning(bool turning);
};

}  // namespace rt
