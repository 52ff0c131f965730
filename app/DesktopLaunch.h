#pragma once

#include <string>

#include "runtime/ui/Activation.h"

// Opens a file with the application the desktop registers for it, handing the file over as
// one argument through GIO (never through a command line), and brings the application
// forward. It asks the file system and the desktop's database of applications, so it runs as a
// file job, off the GUI thread; the environment of the program started is made before, on the
// GUI thread, from the command's own input.
namespace DesktopLaunch {

enum class Outcome { launched, missing, noApplication };

// launched, missing when nothing is at the path, noApplication when no application is
// registered for the file or it could not be started.
Outcome OpenWithDefault(const std::string& path, const rt::Activation::Environment& environment);

}  // namespace DesktopLaunch
