#pragma once
// Runs the Qt event loop until a condition holds, for tests whose work ends by an event.
#include <QCoreApplication>
#include <QTimer>
#include <functional>

#include "runtime/threads/tests/support/HangBound.h"

// Looks at `done` (which may step a virtual clock first) and, while it is false, waits for the
// next event and handles it; false when the bound on a hang passes first.
inline bool loopUntil(const std::function<bool()>& done) {
  QTimer deadline;
  deadline.setSingleShot(true);
  deadline.start(hangBound);
  while (!done()) {
    if (!deadline.isActive()) return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  return true;
}
