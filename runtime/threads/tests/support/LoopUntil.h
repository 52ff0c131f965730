#pragma once
// Runs the Qt event loop until a condition holds, for tests whose work ends by an event.
#include <QTest>
#include <functional>

#include "runtime/threads/tests/support/HangBound.h"

// Handles events until `done` (which may step a virtual clock first) holds; false when the bound
// on a hang passes first.
inline bool loopUntil(const std::function<bool()>& done) {
  return QTest::qWaitFor(done, hangBoundMs);
}
