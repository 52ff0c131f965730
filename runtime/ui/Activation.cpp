/*
 * Reads, hands on and withholds desktop activation tokens through environment variables. plausible
 * screens each token taken in or passed on, the Wayland variable is set only for the span of show,
 * and forLaunch lists the changes for a child's environment.
 */
#include "runtime/ui/Activation.h"

#include <unistd.h>
#include <QGuiApplication>

#include <atomic>
#include <cstdlib>

namespace rt {
namespace {

constexpr const char* kWaylandToken = "XDG_ACTIVATION_TOKEN";
constexpr const char* kStartupId = "DESKTOP_STARTUP_ID";

// A token is a short printable text; anything else is no token.
bool plausible(const std::string& token) {
  if (token.empty() || token.size() > 4096) return false;
  for (unsigned char c : token) {
    // Control bytes and DEL are refused; bytes from 0x80 up pass, so UTF-8 text is kept.
    if (c < 0x20 || c == 0x7f) return false;
  }
  return true;
}

bool onWayland() {
  return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

}  // namespace

std::string Activation::takeLauncherToken() {
  std::string token;
  if (const char* wayland = std::getenv(kWaylandToken)) {
    token = wayland;
    ::unsetenv(kWaylandToken);
  }
  // An empty or absent Wayland token falls back to the startup identifier, which is left in the
  // environment.
  if (token.empty()) {
    if (const char* id = std::getenv(kStartupId)) token = id;
  }
  return plausible(token) ? token : std::string();
}

void Activation::activateWith(const std::string& token, const std::function<void()>& show) {
  const bool handed = plausible(token) && onWayland();
  if (handed) qputenv(kWaylandToken, QByteArray::fromStdString(token));
  show();
  if (handed) qunsetenv(kWaylandToken);
}

std::vector<std::string> Activation::Environment::entries() const {
  std::vector<std::string> all;
  for (const auto& [name, value] : set) all.push_back(name + "=" + value);
  for (const std::string& name : unset) all.push_back(name);
  return all;
}

Activation::Environment Activation::forLaunch() {
  Environment environment;
  environment.unset.push_back(kWaylandToken);
  // For example, pid 4242 on its second launch with a last input of 123456 yields a value ending
  // in -4242-2_TIME123456.
  if (QGuiApplication::platformName() == QLatin1String("xcb") && lastInput_ != 0) {
    static std::atomic<unsigned> launches{0};
    environment.set.emplace_back(kStartupId, "brodelle-" + std::to_string(::getpid()) + "-" +
                                                 std::to_string(++launches) + "_TIME" +
                                                 std::to_string(lastInput_));
  } else {
    environment.unset.push_back(kStartupId);
  }
  return environment;
}

}  // namespace rt
