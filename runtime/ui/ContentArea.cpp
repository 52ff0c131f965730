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
  painter.setPen(palette().mid().color());
  painter.drawLine(bar.topLeft(), bar.topRight());
}

}  // namespace rt
