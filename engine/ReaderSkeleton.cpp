#include "engine/ReaderSkeleton.h"

#include <unistd.h>

#include <fstream>
#include <sstream>

#include "engine/StitchData.h"

namespace readers {

namespace {

std::string fileText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The memory.max of the process's own control group (cgroup v2), where it has one.
std::optional<uint64_t> groupLimit() {
  std::istringstream groups(fileText("/proc/self/cgroup"));
  for (std::string line; std::getline(groups, line);) {
    if (!line.starts_with("0::")) continue;
    const std::string own = "/sys/fs/cgroup" + line.substr(3) + "/memory.max";
    if (auto limit = cgroupLimit(fileText(own))) return limit;
  }
  // Inside a container the group's own folder is the mounted root.
  return cgroupLimit(fileText("/sys/fs/cgroup/memory.max"));
}

uint64_t memoryBudget() {
  static const uint64_t budget = [] {
    uint64_t memory = std::numeric_limits<uint64_t>::max();
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages > 0 && pageSize > 0) memory = uint64_t(pages) * uint64_t(pageSize);
    if (const auto limit = groupLimit()) memory = std::min(memory, *limit);
    return memory / 2;
  }();
  return budget;
}

}  // namespace

std::optional<uint64_t> cgroupLimit(const std::string& memoryMax) {
  std::istringstream in(memoryMax);
  uint64_t limit = 0;
  if (!(in >> limit) || limit == 0) return std::nullopt;
  return limit;
}

bool canHold(int64_t records, uint64_t bytes) {
  if (records > kMaxRecords) return false;
  const uint64_t listBytes = uint64_t(records) * sizeof(StitchData);
  return bytes <= memoryBudget() && listBytes <= memoryBudget() - bytes;
}

}  // namespace readers
