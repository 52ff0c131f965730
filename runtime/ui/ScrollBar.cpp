/*
 * Wraps a QScrollBar and forwards each property to it, while Qt's valueChanged signal raises
 * ValueChanged.
 */
#include "runtime/ui/ScrollBar.h"

#include <QScrollBar>

namespace rt {

ScrollBar::ScrollBar() : ScrollBar(Qt::Vertical) {}

ScrollBar::ScrollBar(Qt::Orientation orientation) : Control(new QScrollBar(orientation)) {
  // Qt emits valueChanged after clamping, for code and user changes alike, and not when the value
  // stays the same.
  QObject::connect(bar(), &QScrollBar::valueChanged, [this] { Event_ValueChanged(); });
}

QScrollBar* ScrollBar::bar() const {
  return static_cast<QScrollBar*>(widget());
}

int ScrollBar::Minimum() const {
  return bar()->minimum();
}
void ScrollBar::setMinimum(int v) {
  bar()->setMinimum(v);
}
int ScrollBar::Maximum() const {
  return bar()->maximum();
}
void ScrollBar::setMaximum(int v) {
  bar()->setMaximum(v);
}
int ScrollBar::Value() const {
  return bar()->value();
}
void ScrollBar::setValue(int v) {
  // Values outside Minimum…Maximum are clamped by Qt before ValueChanged follows.
  bar()->setValue(v);
}
int ScrollBar::LineStep() const {
  return bar()->singleStep();
}
void ScrollBar::setLineStep(int v) {
  bar()->setSingleStep(v);
}
int ScrollBar::PageStep() const {
  return bar()->pageStep();
}
void ScrollBar::setPageStep(int v) {
  bar()->setPageStep(v);
}
void ScrollBar::setLiveScroll(bool live) {
  // With tracking off, a drag raises ValueChanged once, on release.
  bar()->setTracking(live);
}

}  // namespace rt
