/*
 * Gathers the kernel release numbers, hardware name, CPU model and memory sizes into a
 * SystemFacts. readSystemFacts runs uname and passes its result to parseRelease and hardwareName,
 * then reads /proc/cpuinfo and calls sysinfo. A source that fails leaves its fields empty.
 */
#include "os/SystemInfo.h"

#include <sys/sysinfo.h>
#include <sys/utsname.h>

#include <cctype>
#include <fstream>

namespace os {

namespace {

std::optional<std::string> cpuModelName() {
  std::ifstream cpuinfo("/proc/cpuinfo");
  std::string line;
  while (std::getline(cpuinfo, line)) {
    // Only lines that begin with "model name" count. The first one with text after its colon wins,
    // and a blank value sends the search on to the next line.
    if (line.rfind("model name", 0) != 0) continue;
    const auto colon = line.find(':');
    if (colon == std::string::npos) continue;
    const auto start = line.find_first_not_of(" \t", colon + 1);
    if (start != std::string::npos) return line.substr(start);
  }
  return std::nullopt;
}

std::optional<std::string> hardwareName(const utsname& names) {
  std::ifstream product("/sys/class/dmi/id/product_name");
  std::string name;
  // Gives the DMI product name with the architecture in parentheses, as in "name (x86_64)", or the
  // architecture alone when the file is missing or its first line is empty.
  if (std::getline(product, name) && !name.empty()) return name + " (" + names.machine + ")";
  return std::string(names.machine);
}

}  // namespace

void parseRelease(const std::string& release, SystemFacts& facts) {
  std::optional<std::int64_t>* parts[] = {&facts.versionMajor, &facts.versionMinor,
                                          &facts.versionPatch};
  std::size_t at = 0;
  for (auto* part : parts) {
    // "6.1.0-13-amd64" gives 6, 1 and 0 and stops at the '-'. "6.1" ends at the string's end after
    // the minor number, so the patch stays empty.
    if (at >= release.size() || !std::isdigit(static_cast<unsigned char>(release[at]))) return;
    std::int64_t value = 0;
    while (at < release.size() && std::isdigit(static_cast<unsigned char>(release[at])) &&
           value < (INT64_MAX - 9) / 10)
      value = value * 10 + (release[at++] - '0');
    *part = value;
    if (at >= release.size() || release[at] != '.') return;
    ++at;
  }
}

SystemFacts readSystemFacts() {
  SystemFacts facts;
  utsname names{};
  if (uname(&names) == 0) {
    parseRelease(names.release, facts);
    facts.machine = hardwareName(names);
  }
  facts.processor = cpuModelName();
  struct sysinfo info {};
  if (sysinfo(&info) == 0) {
    // A mem_unit of zero is taken as one byte. For example, totalram 2048 with mem_unit 4096 gives
    // 8 MiB.
    const std::uint64_t unit = info.mem_unit ? info.mem_unit : 1;
    facts.physicalMemory = std::uint64_t(info.totalram) * unit;
    facts.logicalMemory = (std::uint64_t(info.totalram) + info.totalswap) * unit;
  }
  return facts;
}

}  // namespace os
