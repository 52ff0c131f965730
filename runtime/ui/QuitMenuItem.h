#pragma once

#include "runtime/ui/MenuItem.h"

namespace rt {

// The item that quits the application when no handler takes its command.
class QuitMenuItem : public MenuItem {
 protected:
  bool Event_Action() override;
};

}  // namespace rt
