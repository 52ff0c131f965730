#include "runtime/ui/MessageDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QWindow>
#include <vector>

#include "runtime/graphics/TextFit.h"
#include "runtime/threads/Scheduler.h"
#include "runtime/ui/ControlText.h"
#include "runtime/ui/ModalScript.h"

namespace rt {

namespace {

QString text(const String& s) {
  return QString::fromStdString(s.toStdString());
}

QMessageBox::Icon qtIcon(int icon) {
  switch (icon) {
    case MessageDialog::Caution:
      return QMessageBox::Warning;
    case MessageDialog::Stop:
      return QMessageBox::Critical;
    case MessageDialog::Question:
      return QMessageBox::Question;
    default:
      return QMessageBox::Information;
  }
}

}  // namespace

QWidget* DialogOwner(QWidget* parent) {
  if (parent) return parent->window();
  QWidget* active = QApplication::activeWindow();
  if (active && active->isVisible()) return active;
  // The window the application made last of those shown.
  const QList<QWidget*> shown = QApplication::topLevelWidgets();
  const QWindowList windows = QGuiApplication::topLevelWindows();
  for (auto window = windows.rbegin(); window != windows.rend(); ++window) {
    for (QWidget* widget : shown) {
      if (widget->windowHandle() == *window && widget->isVisible() &&
          widget->windowType() == Qt::Window)
        return widget;
    }
  }
  return nullptr;
}

void StandOverOwner(QWidget& dialog) {
  if (dialog.parentWidget()) return;
  QWidget* owner = DialogOwner(nullptr);
  if (!owner || owner == &dialog) return;
  dialog.winId();
  owner->winId();
  dialog.windowHandle()->setTransientParent(owner->windowHandle());
}

MessageDialog::MessageDialog()
    : ActionButton(New<MessageDialogButton>("OK", true)),
      CancelButton(New<MessageDialogButton>("Cancel", false)),
      AlternateActionButton(New<MessageDialogButton>("", false)) {}

Ref<MessageDialogButton> MessageDialog::ShowModal() {
  return ShowModalWithin(nullptr);
}

Ref<MessageDialogButton> MessageDialog::ShowModalWithin(QWidget* parent) {
  requireMainContext("A modal dialog");
  std::vector<Ref<MessageDialogButton>> buttons = shownButtons();
  int chosen;
  if (ModalScript* script = ModalScript::active()) {
    ModalRecord record{Title, Message, Explanation, {}};
    for (const auto& button : buttons) record.buttons.push_back(button->Caption);
    chosen = script->play(std::move(record));
  } else {
    chosen = showForReal(parent, buttons);
  }
  if (chosen < 0) return nullptr;
  return buttons[static_cast<std::size_t>(chosen)];
}

std::vector<Ref<MessageDialogButton>> MessageDialog::shownButtons() const {
  std::vector<Ref<MessageDialogButton>> buttons;
  for (const auto& button : {ActionButton, CancelButton, AlternateActionButton}) {
    if (button->Visible) buttons.push_back(button);
  }
  return buttons;
}

int MessageDialog::showForReal(QWidget* parent,
                               const std::vector<Ref<MessageDialogButton>>& buttons) {
  // Its labels wrap: a file name too long for a line breaks where it must.
  QMessageBox box(qtIcon(Icon), windowTitleText(Title), wrappable(text(Message)),
                  QMessageBox::NoButton, parent);
  // Without a parent it stays modal for the whole application, but is still shown over a window.
  StandOverOwner(box);
  // The texts carry file and design names: whatever they hold is shown as it stands.
  box.setTextFormat(Qt::PlainText);
  box.setInformativeText(wrappable(text(Explanation)));
  for (QLabel* label : box.findChildren<QLabel*>()) {
    label->setTextFormat(Qt::PlainText);
    label->setOpenExternalLinks(false);
  }
  if (parent) {
    box.setWindowModality(Qt::WindowModal);
    // Qt makes a message box modal within its window a sheet, which Wayland's decorations leave
    // without a title bar: it stays a dialog, with its title, over its window.
    box.setWindowFlags((box.windowFlags() & ~Qt::WindowType_Mask) | Qt::Dialog);
  }
  std::vector<QAbstractButton*> shown;
  for (const auto& button : buttons) {
    QMessageBox::ButtonRole role = button == CancelButton   ? QMessageBox::RejectRole
                                   : button == ActionButton ? QMessageBox::AcceptRole
                                                            : QMessageBox::DestructiveRole;
    shown.push_back(box.addButton(text(button->Caption), role));
  }
  if (!shown.empty()) box.setDefaultButton(static_cast<QPushButton*>(shown.front()));
  box.exec();
  for (std::size_t i = 0; i < shown.size(); ++i) {
    if (box.clickedButton() == shown[i]) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace rt
