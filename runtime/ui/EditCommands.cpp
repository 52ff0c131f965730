#include "runtime/ui/EditCommands.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTextCursor>

#include "runtime/ui/MenuItem.h"

namespace rt::EditCommands {

namespace {

struct Command {
  const char* name;
  bool edits;  // changes the text, so not for a read-only field
  void (*run)(QPlainTextEdit&);
};

constexpr Command kCommands[] = {
    {"EditUndo", true, [](QPlainTextEdit& field) { field.undo(); }},
    {"EditCut", true, [](QPlainTextEdit& field) { field.cut(); }},
    {"EditCopy", false, [](QPlainTextEdit& field) { field.copy(); }},
    {"EditPaste", true, [](QPlainTextEdit& field) { field.paste(); }},
    {"EditClear", true, [](QPlainTextEdit& field) { field.textCursor().removeSelectedText(); }},
    {"EditSelectAll", false, [](QPlainTextEdit& field) { field.selectAll(); }},
};

// The command, when the focused widget is a text field that can do it.
const Command* applicable(const String& itemName, QPlainTextEdit*& field) {
  field = qobject_cast<QPlainTextEdit*>(QApplication::focusWidget());
  if (!field) return nullptr;
  for (const Command& command : kCommands) {
    if (itemName.bytes() == command.name) {
      return command.edits && field->isReadOnly() ? nullptr : &command;
    }
  }
  return nullptr;
}

}  // namespace

bool applies(const String& itemName) {
  QPlainTextEdit* field = nullptr;
  return applicable(itemName, field) != nullptr;
}

bool run(const String& itemName) {
  QPlainTextEdit* field = nullptr;
  const Command* command = applicable(itemName, field);
  if (!command) return false;
  command->run(*field);
  return true;
}

void enableIn(const MenuItem& bar) {
  for (const Command& command : kCommands) {
    if (!applies(command.name)) continue;
    if (Ref<MenuItem> item = bar.Find(command.name)) item->setEnabled(true);
  }
}

}  // namespace rt::EditCommands
