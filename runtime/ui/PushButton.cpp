/*
 * Wraps a QPushButton: its clicked signal raises Action, so user clicks, Push and the Escape
 * shortcut all reach the same handler. The cancel role is an Escape shortcut that belongs to the
 * button's widget and is found again by its object name.
 */
#include "runtime/ui/PushButton.h"

#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>

#include "runtime/ui/ControlText.h"

namespace rt {

namespace {

QPushButton& button(QWidget* widget) {
  return *static_cast<QPushButton*>(widget);
}

}  // namespace

PushButton::PushButton() : Control(new QPushButton) {
  QObject::connect(&button(widget()), &QPushButton::clicked, widget(), [this] { Event_Action(); });
}

String PushButton::Caption() const {
  return fromQString(button(widget()).text());
}

void PushButton::setCaption(const String& caption) {
  button(widget()).setText(qString(caption));
}

bool PushButton::Default() const {
  return button(widget()).isDefault();
}

void PushButton::setDefault(bool isDefault) {
  // Both flags move together, so clearing Default also keeps the button from taking the default
  // role when it has focus.
  button(widget()).setAutoDefault(isDefault);
  button(widget()).setDefault(isDefault);
}

void PushButton::setCancel(bool cancel) {
  // Guards against a second shortcut, which would make one Escape press click twice.
  if (cancel == cancel_) return;
  cancel_ = cancel;
  if (cancel) {
    // Active anywhere in the button's window, and owned by the widget so that it goes with it.
    auto* shortcut = new QShortcut(QKeySequence(Qt::Key_Escape), widget());
    shortcut->setContext(Qt::WindowShortcut);
    shortcut->setObjectName("cancel");
    // Goes through Push, so Escape raises Action exactly as a click would.
    QObject::connect(shortcut, &QShortcut::activated, widget(), [this] { Push(); });
  } else {
    delete widget()->findChild<QShortcut*>("cancel");
  }
}

void PushButton::Push() {
  button(widget()).click();
}

}  // namespace rt
