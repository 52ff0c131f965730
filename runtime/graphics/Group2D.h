#pragma once

#include <cstdint>
#include <vector>

#include "runtime/graphics/Object2D.h"

namespace rt {

// A group of vector shapes drawn in order, each placed in the group's own coordinates.
class Group2D : public Object2D {
 public:
  void Append(const Ref<Object2D>& object);
  std::int64_t Count() const noexcept { return static_cast<std::int64_t>(items_.size()); }
  // The shape at a 0-based index; OutOfBoundsException outside 0 to Count - 1.
  Ref<Object2D> Item(std::int64_t index) const;

 protected:
  void paintShape(QPainter& painter) const override;

 private:
  std::vector<Ref<Object2D>> items_;
};

}  // namespace rt
