/*
 * Copies the message into a zero-terminated string, then writes it to syslog and standard error.
 */
#include "os/SystemLog.h"

#include <syslog.h>

#include <cstdio>
#include <string>

namespace os {

void SystemLog(std::string_view message) {
  const std::string line(message);
  syslog(LOG_USER | LOG_NOTICE, "%s", line.c_str());
  std::fprintf(stderr, "%s\n", line.c_str());
}

}  // namespace os
