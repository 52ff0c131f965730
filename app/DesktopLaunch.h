#pragma once

#include "runtime/core/FolderItem.h"

// Opens a file with the application the desktop registers for it, handing the file over as
// one argument through GIO (never through a command line), and brings the application
// forward. False when no application is registered or it could not be started.
namespace DesktopLaunch {

bool OpenWithDefault(const rt::Ref<rt::FolderItem>& file);

}  // namespace DesktopLaunch
