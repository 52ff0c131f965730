// Activation tokens: a start takes its launcher's token out of the environment so no program it
// starts inherits it, and a program started without a token of its own gets none.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "runtime/ui/Activation.h"

namespace {

void put(const char* name, const std::optional<std::string>& value) {
  if (value)
    ::setenv(name, value->c_str(), 1);
  else
    ::unsetenv(name);
}

TEST(Activation, AStartTakesTheWaylandTokenElseTheStartupIdentifier) {
  const struct {
    std::optional<std::string> wayland, x11;
    std::string token;
  } cases[] = {
      {"wayland-token", "x-id_TIME5", "wayland-token"},
      {std::nullopt, "x-id_TIME5", "x-id_TIME5"},
      {"", "x-id_TIME5", "x-id_TIME5"},
      {std::nullopt, std::nullopt, ""},
      {"two\nlines", std::nullopt, ""},
      {std::string(5000, 't'), std::nullopt, ""},
  };
  for (const auto& t : cases) {
    put("XDG_ACTIVATION_TOKEN", t.wayland);
    put("DESKTOP_STARTUP_ID", t.x11);
    EXPECT_EQ(rt::Activation::takeLauncherToken(), t.token);
    // The Wayland token is used once, here; the startup identifier is the platform's to clear.
    EXPECT_EQ(std::getenv("XDG_ACTIVATION_TOKEN"), nullptr);
    EXPECT_EQ(std::getenv("DESKTOP_STARTUP_ID") != nullptr, t.x11.has_value());
  }
  ::unsetenv("DESKTOP_STARTUP_ID");
}

// Without a window system that issues tokens, a program started gets neither variable: a token
// of this start's own launcher is no token for it.
TEST(Activation, AProgramStartedWithoutAFreshTokenGetsNone) {
  const rt::Activation::Environment environment = rt::Activation::forLaunch();
  EXPECT_TRUE(environment.set.empty());
  EXPECT_EQ(environment.entries(),
            (std::vector<std::string>{"XDG_ACTIVATION_TOKEN", "DESKTOP_STARTUP_ID"}));
  const rt::Activation::Environment both{{{"A", "1"}}, {"B"}};
  EXPECT_EQ(both.entries(), (std::vector<std::string>{"A=1", "B"}));
}

}  // namespace
