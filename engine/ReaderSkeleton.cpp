/*
 * Decides whether a design's records fit in memory. The budget is half of physical memory, or of
 * the process's cgroup v2 memory.max where that is lower, and it is worked out once per process.
 * fitsBudget checks the file's bytes and the record list's size against that budget.
 */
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

uint64_t memoryBudget() {
  // A function-local static is set up on the first call only, so a later change to the group's
  // limit is not seen.
  static const uint64_t budget = [] {
    uint64_t memory = std::numeric_limits<uint64_t>::max();
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages > 0 && pageSize > 0) memory = uint64_t(pages) * uint64_t(pageSize);
    if (const auto limit = groupLimit(fileText("/proc/self/cgroup"), "/sys/fs/cgroup"))
      memory = std::min(memory, *limit);
    return memory / 2;
  }();
  return budget;
}

}  // namespace

std::optional<uint64_t> cgroupLimit(const std::string& memoryMax) {
  std::istringstream in(memoryMax);
  uint64_t limit = 0;
  // The text "max" fails to parse, and 0 is taken as no limit; both give none.
  if (!(in >> limit) || limit == 0) return std::nullopt;
  return limit;
}

std::optional<uint64_t> groupLimit(const std::string& selfCgroup, const std::string& root) {
  std::istringstream groups(selfCgroup);
  for (std::string line; std::getline(groups, line);) {
    // Only the cgroup v2 line, hierarchy 0, is used; its path after "0::" is appended to root.
    // When no such group has a usable limit, root's own memory.max is read.
    if (!line.starts_with("0::")) continue;
    if (auto limit = cgroupLimit(fileText(root + line.substr(3) + "/memory.max"))) return limit;
  }
  return cgroupLimit(fileText(root + "/memory.max"));
}

bool canHold(int64_t records, uint64_t bytes) {
  return fitsBudget(records, bytes, memoryBudget());
}

bool fitsBudget(int64_t records, uint64_t bytes, uint64_t budget) {
  if (records > kMaxRecords) return false;
  const uint64_t listBytes = uint64_t(records) * sizeof(StitchData);
  // Testing bytes <= budget first keeps budget - bytes from wrapping. Capping records at
  // kMaxRecords keeps the product within 64 bits. Example: with a budget of 100 and 40 bytes, the
  // list may take at most 60 bytes.
  return bytes <= budget && listBytes <= budget - bytes;
}

}  // namespace readers
