#include "runtime/ui/ContentArea.h"

#include <QPainter>

namespace rt {

ContentArea::ContentArea(QWidget* parent) : QWidget(parent) {
  setObjectName("content");
}

void ContentArea::setBottomBar(int thickness) {
  bottomBar_ = thickness < 0 ? 0 : thickness;
  update();
}

void ContentArea::paintEvent(QPaintEvent*) {
  if (bottomBar_ == 0) return;
  QPainter painter(this);
  const QRect bar(0, height() - bottomBar_, width(), bottomBar_);
  painter.fillRect(bar, palette().button());
  // The line as a fill of one row: drawn as a line, each of its pixels would be a span of its
  // own, and a long line reaches the painter's thread pool.
  painter.fillRect(QRect(bar.left(), bar.top(), bar.width(), 1), palette().mid());
}

}  // namespace rt
