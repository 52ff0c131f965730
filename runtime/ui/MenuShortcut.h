#pragma once

#include <QKeySequence>

#include "runtime/core/String.h"

namespace rt {

// Menu shortcuts as the application writes them ("Cmd+Shift+S", "Cmd+Delete") in the key
// names of this desktop: the command key is Ctrl and the option key Alt.
class MenuShortcut {
 public:
  static QKeySequence toKeySequence(const String& shortcut);
};

}  // namespace rt
