#pragma once

#include <sys/types.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Starts a session bus of the test's own and points DBUS_SESSION_BUS_ADDRESS at it, so a test's
// names never meet a desktop's; answers the daemon's process, 0 when none started.
inline pid_t StartPrivateBus() {
  pid_t bus = 0;
  FILE* daemon = popen("dbus-daemon --session --fork --print-address=1 --print-pid=1", "r");
  char address[512] = {}, pid[32] = {};
  if (daemon && std::fgets(address, sizeof address, daemon) &&
      std::fgets(pid, sizeof pid, daemon)) {
    address[std::strcspn(address, "\n")] = 0;
    bus = std::atoi(pid);
    setenv("DBUS_SESSION_BUS_ADDRESS", address, 1);
  }
  if (daemon) pclose(daemon);
  return bus;
}
