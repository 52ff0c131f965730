#include "engine/ReaderSkeleton.h"

#include <unistd.h>

#include "engine/StitchData.h"

namespace readers {

int64_t maxRecordsHeld() {
  static const int64_t limit = [] {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    int64_t records = std::numeric_limits<int32_t>::max();
    if (pages > 0 && pageSize > 0)
      records = std::min<int64_t>(records, int64_t(pages) * pageSize / 2 / sizeof(StitchData));
    return records;
  }();
  return limit;
}

}  // namespace readers
