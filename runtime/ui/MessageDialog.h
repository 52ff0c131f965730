#pragma once

#include "runtime/core/Object.h"
#include "runtime/core/String.h"

class QWidget;

namespace rt {

// The window a dialog belongs to, over which it is shown as that window's transient: parent's
// window; without one, the active window, else a shown main window; nullptr when none is shown.
QWidget* DialogOwner(QWidget* parent);
// Makes the top-level dialog the transient of the window it belongs to when it has no parent of
// its own, without that window owning it: a window closing meanwhile takes no dialog with it.
void StandOverOwner(QWidget& dialog);

// One button of a MessageDialog.
class MessageDialogButton : public Object {
 public:
  MessageDialogButton(String caption, bool visible)
      : Caption(std::move(caption)), Visible(visible) {}

  String Caption;
  bool Visible;
};

// A modal question with up to three buttons: the action button (the default, shown), the
// cancel button and the alternate action button (both hidden until made visible).
class MessageDialog : public Object {
 public:
  // The symbol beside the texts.
  enum IconKind { Note = 0, Caution = 1, Stop = 2, Question = 3 };

  MessageDialog();

  int Icon = Note;
  String Title;
  String Message;
  String Explanation;
  const Ref<MessageDialogButton> ActionButton;
  const Ref<MessageDialogButton> CancelButton;
  const Ref<MessageDialogButton> AlternateActionButton;

  // Shows the dialog modal for the whole application, or as a sheet of parent, and answers
  // the button that ended it; nil when it was closed without a button. Either way it stands
  // over the window it belongs to (DialogOwner).
  Ref<MessageDialogButton> ShowModal();
  Ref<MessageDialogButton> ShowModalWithin(QWidget* parent);

 private:
  std::vector<Ref<MessageDialogButton>> shownButtons() const;
  int showForReal(QWidget* parent, const std::vector<Ref<MessageDialogButton>>& buttons);
};

}  // namespace rt
