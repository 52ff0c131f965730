#pragma once

#include <QLoggingCategory>

// The program's logging categories, switched as any of Qt's with QT_LOGGING_RULES
// ("brodelle.grid.debug=true"). Warnings and worse are on by default, debug lines only where
// a category says so.

// "brodelle.runtime": exceptions that nothing handled, helper scripts that failed.
Q_DECLARE_LOGGING_CATEGORY(lcRuntime)
// "brodelle.app": start-up failures, programs that could not be launched. (The application's
// "brodelle.keys", off by default, tells each key press the GUI thread takes up: app/KeyLog.)
Q_DECLARE_LOGGING_CATEGORY(lcApp)
// "brodelle.grid": one debug line for each paint that shows the grid's view in a new state;
// off by default.
Q_DECLARE_LOGGING_CATEGORY(lcGrid)
// "brodelle.drops": one debug line for each position of a drag over a control that takes
// dropped files, saying whether it takes the drag there; off by default.
Q_DECLARE_LOGGING_CATEGORY(lcDrops)
