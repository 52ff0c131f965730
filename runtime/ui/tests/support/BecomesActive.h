#pragma once
// Waits for a window to become the active one, as QTest does but within the bound on a hang:
// Qt's own default of five seconds may pass on a loaded machine before the window's turn comes.
#include <QTest>
#include <QWidget>

#include "runtime/threads/tests/support/HangBound.h"

inline bool becomesActive(QWidget* window) {
  return QTest::qWaitForWindowActive(window, hangBoundMs);
}
