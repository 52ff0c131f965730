/*
 * Wraps the Qt widget that a control owns. embedIn moves the widget under a parent, keeping its
 * geometry and the remembered visibility, and installs a LockFilter on that parent. When the
 * parent resizes, the filter passes the old and new sizes to followParent, which stretches or
 * shifts the widget's rectangle by the difference according to the lock flags. open and close each
 * raise their event once, and close does so only after open.
 */
#include "runtime/ui/Control.h"

#include <QEvent>
#include <QResizeEvent>

namespace rt {

// Moves a control with its parent's edges as the parent resizes. It counts from the parent's
// size when it last looked, since a hidden parent's resize reaches it only once shown.
class Control::LockFilter : public QObject {
 public:
  LockFilter(Control& control, QSize parentSize) : control_(control), parentSize_(parentSize) {}

  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Resize) {
      const QSize now = static_cast<QResizeEvent*>(event)->size();
      // The size kept from the last look makes several resizes of a hidden parent count as one
      // change. For example, a parent going from 400 to 500 wide gives dx 100: a control locked
      // left and right widens from 200 to 300, and one locked right only moves from 50 to 150.
      if (now != parentSize_) control_.followParent(parentSize_, now);
      parentSize_ = now;
    }
    // False lets the parent still handle its own resize.
    return false;
  }

 private:
  Control& control_;
  QSize parentSize_;
};

Control::Control(QWidget* widget) : widget_(widget) {}

Control::~Control() {
  delete filter_;
  delete widget_.data();
}

QWidget* Control::widget() const {
  if (!widget_) throw NilObjectException();
  return widget_.data();
}

void Control::embedIn(QWidget* parent) {
  QWidget* w = widget();
  const QRect place = w->geometry();
  w->setParent(parent);
  w->setGeometry(place);
  // A new parent hides the widget; it shows again only if it was meant to.
  w->setVisible(visible_);
  // Qt removes a destroyed filter from the old parent, so only the new parent reports resizes.
  delete filter_;
  filter_ = new LockFilter(*this, parent->size());
  parent->installEventFilter(filter_);
}

bool Control::Visible() const {
  widget();
  return visible_;
}

void Control::setVisible(bool visible) {
  QWidget* w = widget();
  visible_ = visible;
  if (w->parentWidget()) w->setVisible(visible);
}

void Control::setBounds(int left, int top, int width, int height) {
  widget()->setGeometry(left, top, width, height);
}

void Control::setLocks(bool left, bool top, bool right, bool bottom) noexcept {
  lockLeft_ = left;
  lockTop_ = top;
  lockRight_ = right;
  lockBottom_ = bottom;
}

void Control::followParent(QSize from, QSize to) {
  // The filter can outlive the widget that Qt destroyed with its window, and the QPointer is then
  // null.
  if (!widget_) return;
  QRect r = widget_->geometry();
  const int dx = to.width() - from.width();
  const int dy = to.height() - from.height();
  if (lockRight_ && lockLeft_) {
    r.setWidth(r.width() + dx);
  } else if (lockRight_) {
    r.moveLeft(r.left() + dx);
  }
  if (lockBottom_ && lockTop_) {
    r.setHeight(r.height() + dy);
  } else if (lockBottom_) {
    r.moveTop(r.top() + dy);
  }
  widget_->setGeometry(r);
}

void Control::setAcceptFocus(bool accept) {
  widget()->setFocusPolicy(accept ? Qt::StrongFocus : Qt::NoFocus);
}

void Control::Invalidate(bool) {
  widget()->update();
}

void Control::Invalidate(int x, int y, int width, int height, bool) {
  widget()->update(x, y, width, height);
}

QWidget* Control::TrueWindow() const noexcept {
  if (!widget_) return nullptr;
  QWidget* top = widget_->window();
  // A widget with no parent is its own window, which counts as being in none.
  return top == widget_ ? nullptr : top;
}

void Control::open() {
  if (opened_) return;
  opened_ = true;
  Event_Open();
}

void Control::close() {
  // A control that was never opened raises no Close.
  if (!opened_ || closed_) return;
  closed_ = true;
  Event_Close();
}

}  // namespace rt
