#pragma once

#include "runtime/ui/Control.h"

namespace rt {

// An indeterminate progress wheel: a ring of spokes that turns while the control is shown.
class ProgressWheel : public Control {
 public:
  ProgressWheel();
};

}  // namespace rt
