#include "runtime/threads/Priority.h"

#include <sched.h>
#include <sys/resource.h>

#include <algorithm>

namespace rt {

bool runAsBackground(int niceness) {
  // On Linux both calls act on the calling thread alone.
  sched_param param{};
  param.sched_priority = 0;
  const bool batch = sched_setscheduler(0, SCHED_BATCH, &param) == 0;
  const bool nice = setpriority(PRIO_PROCESS, 0, std::clamp(niceness, 0, 19)) == 0;
  return batch && nice;
}

}  // namespace rt
