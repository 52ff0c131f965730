#pragma once

#include "runtime/core/Object.h"

class QPainter;

namespace rt {

// A vector shape. Its own origin is placed at (X, Y) of whatever holds it; Rotation (radians,
// clockwise on screen, as y runs down) and Scale apply about that origin.
class Object2D : public Object {
 public:
  double X() const noexcept { return x_; }
  void setX(double x) noexcept { x_ = x; }
  double Y() const noexcept { return y_; }
  void setY(double y) noexcept { y_ = y; }
  double Rotation() const noexcept { return rotation_; }
  void setRotation(double radians) noexcept { rotation_ = radians; }
  double Scale() const noexcept { return scale_; }
  void setScale(double scale) noexcept { scale_ = scale; }

  // Draws the shape with the painter's coordinates at its holder's origin.
  void paint(QPainter& painter) const;

 protected:
  // Draws the shape in its own coordinates.
  virtual void paintShape(QPainter& painter) const = 0;

 private:
  double x_ = 0;
  double y_ = 0;
  double rotation_ = 0;
  double scale_ = 1;
};

}  // namespace rt
