#pragma once

#include <string_view>

namespace os {

// Writes one line to the system log (syslog) and to standard error.
void SystemLog(std::string_view message);

}  // namespace os
