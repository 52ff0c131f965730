#pragma once

#include <QtGlobal>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace rt {

// Activation tokens: what lets a desktop bring a window forward that another program asked for.
// A launcher hands the program it starts a token in its environment (XDG_ACTIVATION_TOKEN under
// Wayland, DESKTOP_STARTUP_ID under X11); the program uses it once, as its window comes forward,
// and passes none on.
class Activation {
 public:
  // The token this start was launched with, empty when none. Read before the application object
  // is made (under X11 Qt takes DESKTOP_STARTUP_ID for its own first window); XDG_ACTIVATION_TOKEN
  // is taken out of the environment, so that no program started later inherits it.
  static std::string takeLauncherToken();

  // Runs show, which shows and activates a window, so that the platform may use token (one from
  // another start's launcher) to bring it forward: Qt's Wayland platform reads
  // XDG_ACTIVATION_TOKEN from the environment as it activates a window, where it supports the
  // activation protocol. The variable is gone again when show returns. GUI thread.
  static void activateWith(const std::string& token, const std::function<void()>& show);

  // What the environment of a program started now changes so that the program may come
  // forward: variables to set, and variables to clear (a token this start was given is no
  // token for another program). Under X11 a startup identifier that carries the time of the
  // user's last input, which a window manager weighs against the windows in front; under
  // Wayland, a token only the compositor can issue, which Qt 6.4 offers no documented way to
  // ask for, so none. GUI thread.
  struct Environment {
    std::vector<std::pair<std::string, std::string>> set;
    std::vector<std::string> unset;
    // As entries: "NAME=value" for each to set, "NAME" for each to clear.
    std::vector<std::string> entries() const;
  };
  static Environment forLaunch();

  // Notes the window system's time of an input event of the user's (the application does, for
  // every press and release).
  static void noteInput(quint64 timestamp) noexcept { lastInput_ = timestamp; }

 private:
  static inline quint64 lastInput_ = 0;
};

}  // namespace rt
