#pragma once

#include <QPointF>
#include <vector>

#include "runtime/core/Color.h"
#include "runtime/graphics/Object2D.h"

namespace rt {

// A closed figure of straight segments, filled and bordered. Fill and Border are opacities in
// percent (100 opaque); the border is BorderWidth pixels wide, centred on the outline.
class FigureShape : public Object2D {
 public:
  // Appends a segment; the figure runs through the segments in order and closes itself.
  void AddLine(double x1, double y1, double x2, double y2);

  Color FillColor() const noexcept { return fillColor_; }
  void setFillColor(Color color) noexcept { fillColor_ = color; }
  double Fill() const noexcept { return fill_; }
  void setFill(double percent) noexcept { fill_ = percent; }
  Color BorderColor() const noexcept { return borderColor_; }
  void setBorderColor(Color color) noexcept { borderColor_ = color; }
  double Border() const noexcept { return border_; }
  void setBorder(double percent) noexcept { border_ = percent; }
  double BorderWidth() const noexcept { return borderWidth_; }
  void setBorderWidth(double width) noexcept { borderWidth_ = width; }

 protected:
  void paintShape(QPainter& painter) const override;

 private:
  std::vector<QPointF> points_;
  Color fillColor_{0x000000};
  double fill_ = 100;
  Color borderColor_{0x000000};
  double border_ = 100;
  double borderWidth_ = 1;
};

}  // namespace rt
