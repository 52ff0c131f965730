#include "runtime/ui/ToolButton.h"

#include <QAction>
#include <QIcon>
#include <QPixmap>

namespace rt {

namespace {

QString toQString(const String& text) {
  return QString::fromStdString(text.toStdString());
}

}  // namespace

ToolButton::ToolButton() : action_(std::make_unique<QAction>()) {}

ToolButton::~ToolButton() = default;

bool ToolButton::Enabled() const {
  return action_->isEnabled();
}

void ToolButton::setEnabled(bool on) {
  action_->setEnabled(on);
}

void ToolButton::setCaption(const String& caption) {
  caption_ = caption;
  action_->setText(toQString(caption));
}

void ToolButton::setHelpTag(const String& help) {
  helpTag_ = help;
  action_->setToolTip(help.empty() ? QString() : toQString(help));
}

void ToolButton::setIcon(const Ref<Picture>& icon, const Ref<Picture>& twice) {
  icon_ = icon;
  QIcon shown;
  if (icon) {
    shown.addPixmap(QPixmap::fromImage(icon->toImage()));
    // Qt takes the larger one for a button at a ratio of 2, as its icon's device pixels.
    if (twice) shown.addPixmap(QPixmap::fromImage(twice->toImage()));
  }
  action_->setIcon(shown);
}

}  // namespace rt
