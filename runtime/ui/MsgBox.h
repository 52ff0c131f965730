#pragma once

#include <functional>

#include "runtime/core/String.h"

namespace rt {

// A modal message box. style is the sum of a button set (0 OK, 1 OK Cancel, 2 Abort Retry
// Ignore, 3 Yes No Cancel, 4 Yes No, 5 Retry Cancel), an icon (16 stop, 32 question, 48 caution,
// 64 note) and a default button (0 first, 256 second, 512 third). The answer names the button:
// 1 OK, 2 Cancel, 3 Abort, 4 Retry, 5 Ignore, 6 Yes, 7 No.
int MsgBox(const String& text, int style = 0, const String& title = String());

// Answers in place of the user (tests); an empty function restores the real box.
using MsgBoxAnswerer = std::function<int(const String& text, int style)>;
void setMsgBoxAnswerer(MsgBoxAnswerer answerer);

}  // namespace rt
