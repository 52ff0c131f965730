/*
 * Wraps a QCheckBox in a Control: its clicked signal fires Action, and Push calls click(), which
 * toggles the box and emits clicked, so Push fires Action too.
 */
#include "windows/CheckBox.h"

#include <QCheckBox>

CheckBox::CheckBox() : Control(new QCheckBox) {
  QObject::connect(box(), &QCheckBox::clicked, [this] { Action(); });
}

QCheckBox* CheckBox::box() const {
  return static_cast<QCheckBox*>(widget());
}

rt::String CheckBox::Caption() const {
  return rt::String(box()->text().toStdString());
}

void CheckBox::setCaption(const rt::String& caption) {
  box()->setText(QString::fromStdString(caption.toStdString()));
}

bool CheckBox::Value() const {
  return box()->isChecked();
}

void CheckBox::Push() {
  box()->click();
}
