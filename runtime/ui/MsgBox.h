#pragma once

#include "runtime/core/String.h"

namespace rt {

// Shows text in a modal message box with an OK button and answers 1, the OK button, once it
// is closed.
int MsgBox(const String& text);

}  // namespace rt
