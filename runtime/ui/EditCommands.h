#pragma once

#include "runtime/core/String.h"

namespace rt {

class MenuItem;

// The Edit menu's standard commands, by item name ("EditUndo", "EditCut", "EditCopy",
// "EditPaste", "EditClear", "EditSelectAll"), on the text field that has the keyboard focus.
// The focused control answers them before any window or application handler, as it takes the
// keys it would otherwise type.
namespace EditCommands {

// Whether the focused widget is a text field on which the command acts now: Undo with something
// to undo, Cut, Copy and Clear with a selection, Select All with text; a read-only field only
// copies and selects.
bool applies(const String& itemName);
// Does the command on the focused text field; False when it does not apply.
bool run(const String& itemName);
// Disables, below bar, the items of these commands, whatever their AutoEnable: with no field
// to act on they do nothing. A window's enabling may then take one for a command of its own.
void disableIn(const MenuItem& bar);
// Enables, below bar, the items of the commands that apply, whatever the window's enabling
// decided: their shortcuts would otherwise take the keys from the field and do nothing.
void enableIn(const MenuItem& bar);

}  // namespace EditCommands
}  // namespace rt
