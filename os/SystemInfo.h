#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace os {

// What the crash report says of the machine. A fact the system does not give stays empty.
struct SystemFacts {
  std::optional<std::int64_t> versionMajor, versionMinor, versionPatch;  // the kernel's release
  std::optional<std::string> processor;                                  // the CPU's model name
  std::optional<std::string> machine;                                    // the hardware name
  std::optional<std::uint64_t> physicalMemory;                           // bytes of RAM
  std::optional<std::uint64_t> logicalMemory;                            // RAM and swap, bytes
};

// Reads the facts from uname, sysinfo and /proc.
SystemFacts readSystemFacts();

// The leading numbers of a kernel release such as "6.1.0-13-amd64", parsed into `facts`.
void parseRelease(const std::string& release, SystemFacts& facts);

}  // namespace os
