/*
 * Wraps a QPushButton in a Control: clicked fires Action, and Push's click() fires it too.
 */
#include "windows/PushButton.h"

#include <QPushButton>

PushButton::PushButton() : Control(new QPushButton) {
  QObject::connect(button(), &QPushButton::clicked, [this] { Action(); });
}

QPushButton* PushButton::button() const {
  return static_cast<QPushButton*>(widget());
}

rt::String PushButton::Caption() const {
  return rt::String(button()->text().toStdString());
}

void PushButton::setCaption(const rt::String& caption) {
  button()->setText(QString::fromStdString(caption.toStdString()));
}

bool PushButton::Default() const {
  return button()->isDefault();
}

void PushButton::setDefault(bool isDefault) {
  // Auto-default is set along with default, so a button that is not the default does not take the
  // return key when it gains focus.
  button()->setDefault(isDefault);
  button()->setAutoDefault(isDefault);
}

void PushButton::Push() {
  button()->click();
}
