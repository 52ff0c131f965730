/*
 * Hides the item's action at construction, whatever menu it joins.
 */
#include "runtime/ui/AppleMenuItem.h"

#include <QAction>

namespace rt {

AppleMenuItem::AppleMenuItem() {
  action()->setVisible(false);
}

}  // namespace rt
