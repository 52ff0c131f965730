#include "runtime/ui/EditCommands.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

#include "runtime/ui/MenuItem.h"

namespace rt::EditCommands {

namespace {

struct Command {
  const char* name;
  // Whether the command would change or hand out anything in the field now.
  bool (*acts)(const QPlainTextEdit&);
  void (*run)(QPlainTextEdit&);
};

bool selects(const QPlainTextEdit& field) {
  return field.textCursor().hasSelection();
}

// Paste is offered to any field that takes text: asking the clipboard whether it holds any may
// wait on the program that owns it.
constexpr Command kCommands[] = {
    {"EditUndo",
     [](const QPlainTextEdit& field) {
       return !field.isReadOnly() && field.document()->isUndoAvailable();
     },
     [](QPlainTextEdit& field) { field.undo(); }},
    {"EditCut", [](const QPlainTextEdit& field) { return !field.isReadOnly() && selects(field); },
     [](QPlainTextEdit& field) { field.cut(); }},
    {"EditCopy", [](const QPlainTextEdit& field) { return selects(field); },
     [](QPlainTextEdit& field) { field.copy(); }},
    {"EditPaste", [](const QPlainTextEdit& field) { return !field.isReadOnly(); },
     [](QPlainTextEdit& field) { field.paste(); }},
    {"EditClear", [](const QPlainTextEdit& field) { return !field.isReadOnly() && selects(field); },
     [](QPlainTextEdit& field) { field.textCursor().removeSelectedText(); }},
    {"EditSelectAll", [](const QPlainTextEdit& field) { return !field.document()->isEmpty(); },
     [](QPlainTextEdit& field) { field.selectAll(); }},
};

// The command, when the focused widget is a text field on which it acts.
const Command* applicable(const String& itemName, QPlainTextEdit*& field) {
  field = qobject_cast<QPlainTextEdit*>(QApplication::focusWidget());
  if (!field) return nullptr;
  for (const Command& command : kCommands) {
    if (itemName.bytes() == command.name) return command.acts(*field) ? &command : nullptr;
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

void disableIn(const MenuItem& bar) {
  for (const Command& command : kCommands) {
    if (Ref<MenuItem> item = bar.Find(command.name)) item->setEnabled(false);
  }
}

void enableIn(const MenuItem& bar) {
  for (const Command& command : kCommands) {
    if (!applies(command.name)) continue;
    if (Ref<MenuItem> item = bar.Find(command.name)) item->setEnabled(true);
  }
}

}  // namespace rt::EditCommands
