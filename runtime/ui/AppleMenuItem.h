#pragma once

#include "runtime/ui/MenuItem.h"

namespace rt {

// An item that belongs in the application's own menu. This desktop has no such menu, so the
// item stays hidden where it is appended; its command is reached by name like any other.
class AppleMenuItem : public MenuItem {
 public:
  AppleMenuItem();
};

}  // namespace rt
