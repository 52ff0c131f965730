#include "windows/ZoomButton.h"

#include <QMenu>
#include <QToolButton>

namespace {

QString qt(const rt::String& s) {
  return QString::fromStdString(s.toStdString());
}

}  // namespace

ZoomButton::ZoomButton() : Control(new QToolButton), menu_(new QMenu(widget())) {
  button()->setPopupMode(QToolButton::InstantPopup);
  button()->setMenu(menu_);
}

QToolButton* ZoomButton::button() const {
  return static_cast<QToolButton*>(widget());
}

void ZoomButton::AddRow(const rt::String& text) {
  const int row = RowCount();
  rows_.push_back(text);
  QObject::connect(menu_->addAction(qt(text)), &QAction::triggered, [this, row] { Choose(row); });
}

rt::String ZoomButton::List(int row) const {
  return rows_.at(static_cast<std::size_t>(row));
}

void ZoomButton::setListIndex(int row) {
  listIndex_ = row >= 0 && row < RowCount() ? row : -1;
}

rt::String ZoomButton::Caption() const {
  return rt::String(button()->text().toStdString());
}

void ZoomButton::setCaption(const rt::String& caption) {
  button()->setText(qt(caption));
}

void ZoomButton::Choose(int row) {
  setListIndex(row);
  Action();
}
