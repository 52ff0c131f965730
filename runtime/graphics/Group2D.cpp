/*
 * Holds shapes in append order, refusing nil ones, and paints them in that order.
 */
#include "runtime/graphics/Group2D.h"

namespace rt {

void Group2D::Append(const Ref<Object2D>& object) {
  if (!object) throw NilObjectException("A group holds no nil shape");
  items_.push_back(object);
}

Ref<Object2D> Group2D::Item(std::int64_t index) const {
  if (index < 0 || index >= Count()) throw OutOfBoundsException("No shape at that index");
  return items_[static_cast<std::size_t>(index)];
}

void Group2D::paintShape(QPainter& painter) const {
  // Each item's paint adds its own placement on top of the group's, then restores the painter.
  for (const auto& item : items_) item->paint(painter);
}

}  // namespace rt
