#include "previews/Icon_Setter.h"

#include "previews/ApplicationServices.h"
#include "previews/Globals.h"
#include "previews/ScopedCount.h"
#include "runtime/threads/JobThread.h"
#include "runtime/threads/Priority.h"
#include "runtime/threads/Scheduler.h"

namespace {

constexpr int kHandOvers = 2;
// The writer runs behind the GUI thread, as the renders do.
constexpr int kWriterNiceness = 0;

}  // namespace

void Icon_Setter::DoWork() {
  const ScopedCount writing(Globals::IconThreadCount);
  // Each icon is drawn on the render thread and encoded and written on a thread of the
  // command's own, so the GUI thread, which also runs this worker, only hands the work on and
  // waits in short sleeps, painting and answering between them. That wait is the pause
  // between icons: a fixed one on top would only make a large selection slower.
  rt::JobThread writer;
  writer.run([] { rt::runAsBackground(kWriterNiceness); });
  for (std::int64_t i = 0; DA->DST && i <= DA->DST->Ubound(); ++i) {
    (*DA->DST)[i]->SetCustomIcon(&writer);
    WayYield();
    rt::yieldPoint();
  }
}

void Icon_Setter::WayYield() {
  for (int i = 0; i < kHandOvers; ++i) {
    previews::App().YieldToNextThread();
    rt::yieldPoint();
  }
}
