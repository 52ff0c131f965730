#pragma once

#include "runtime/ui/Control.h"

namespace rt {

// A thin sunken line, horizontal when the control is wider than high, else vertical.
class Separator : public Control {
 public:
  Separator();
};

}  // namespace rt
