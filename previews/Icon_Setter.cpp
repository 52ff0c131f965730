#include "previews/Icon_Setter.h"

#include "previews/ApplicationServices.h"
#include "previews/Globals.h"
#include "previews/ScopedCount.h"
#include "runtime/threads/Scheduler.h"

namespace {

constexpr int kHandOvers = 2;
constexpr int kPauseMs = 42;

}  // namespace

void Icon_Setter::DoWork() {
  const ScopedCount writing(Globals::IconThreadCount);
  for (std::int64_t i = 0; DA->DST && i <= DA->DST->Ubound(); ++i) {
    (*DA->DST)[i]->SetCustomIcon();
    WayYield();
    if (rt::Ref<rt::Thread> thread = previews::App().CurrentThread()) thread->Sleep(kPauseMs);
    rt::yieldPoint();
  }
}

void Icon_Setter::WayYield() {
  for (int i = 0; i < kHandOvers; ++i) {
    previews::App().YieldToNextThread();
    rt::yieldPoint();
  }
}
