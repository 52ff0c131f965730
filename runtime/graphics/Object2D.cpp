/*
 * Places a shape by moving, rotating and scaling the painter about its origin, restoring the
 * painter afterwards.
 */
#include "runtime/graphics/Object2D.h"

#include <QPainter>

namespace rt {

void Object2D::paint(QPainter& painter) const {
  painter.save();
  painter.translate(x_, y_);
  painter.rotate(qRadiansToDegrees(rotation_));
  painter.scale(scale_, scale_);
  paintShape(painter);
  painter.restore();
}

}  // namespace rt
