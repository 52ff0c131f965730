#include "runtime/threads/Priority.h"

#include <sched.h>
#include <sys/resource.h>

#include <algorithm>
#include <cerrno>

namespace rt {

bool runAsBackground(int niceness) {
  // On Linux both calls act on the calling thread alone.
  sched_param param{};
  param.sched_priority = 0;
  const bool batch = sched_setscheduler(0, SCHED_BATCH, &param) == 0;
  // Never above the niceness the thread already has.
  errno = 0;
  const int current = getpriority(PRIO_PROCESS, 0);
  const int wanted = std::clamp(niceness, 0, 19);
  if (errno != 0 || wanted <= current) return batch;
  return setpriority(PRIO_PROCESS, 0, wanted) == 0 && batch;
}

}  // namespace rt
