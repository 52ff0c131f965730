#include "previews/Icon_Setter.h"

#include <QCoreApplication>
#include <algorithm>

#include "previews/ApplicationServices.h"
#include "previews/Globals.h"
#include "previews/ScopedCount.h"
#include "runtime/threads/JobThread.h"
#include "runtime/threads/Priority.h"
#include "runtime/threads/Scheduler.h"
#include "runtime/ui/Application.h"

namespace {

constexpr int kHandOvers = 2;
// The writer runs behind the GUI thread, as the renders do.
constexpr int kWriterNiceness = 0;
// The most designs the alert names; it tells how many more there were.
constexpr std::size_t kNamesShown = 20;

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
    const rt::Ref<DST_Preview>& p = (*DA->DST)[i];
    if (!p->SetCustomIcon(&writer))
      noIcon_.push_back(p->myFolderItem ? p->myFolderItem->path().native()
                                        : p->Name().toStdString());
    WayYield();
    rt::yieldPoint();
  }
}

void Icon_Setter::WorkCompleted() {
  if (noIcon_.empty()) return;
  rt::String list;
  const std::size_t shown = std::min(noIcon_.size(), kNamesShown);
  for (std::size_t i = 0; i < shown; ++i) list += rt::isolated(rt::String(noIcon_[i])) + "\n";
  if (noIcon_.size() > shown)
    list += "and " + rt::String(std::to_string(noIcon_.size() - shown)) + " more\n";
  const rt::String message = noIcon_.size() == 1 ? "The preview could not be saved as an icon."
                                                 : "Some previews could not be saved as icons.";
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [message, list] {
        rt::Application::guarded([&] {
          Globals::Alert(message,
                         "These designs got no icon (the design could not be drawn, or the "
                         "thumbnail cache could not be written):\n" +
                             list,
                         nullptr);
        });
      },
      Qt::QueuedConnection);
}

void Icon_Setter::WayYield() {
  for (int i = 0; i < kHandOvers; ++i) {
    previews::App().YieldToNextThread();
    rt::yieldPoint();
  }
}
