#include "engine/ReaderSkeleton.h"

#include <unistd.h>

#include "engine/StitchData.h"

namespace readers {

namespace {

uint64_t memoryBudget() {
  static const uint64_t budget = [] {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) return std::numeric_limits<uint64_t>::max();
    return uint64_t(pages) * uint64_t(pageSize) / 2;
  }();
  return budget;
}

}  // namespace

bool canHold(int64_t records, uint64_t bytes) {
  if (records > std::numeric_limits<int32_t>::max()) return false;
  const uint64_t listBytes = uint64_t(records) * sizeof(StitchData);
  return bytes <= memoryBudget() && listBytes <= memoryBudget() - bytes;
}

}  // namespace readers
