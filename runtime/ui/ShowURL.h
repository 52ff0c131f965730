#pragma once

#include "runtime/core/String.h"

namespace rt {

// Opens an address with the desktop's default handler for its scheme. The address travels to
// the handler as one argument, never through a command line. Answers False when no handler
// takes it (an empty or malformed address included); nothing is shown to the user.
bool ShowURL(const String& url);

}  // namespace rt
