/*
 * Paints the rectangle by filling its whole area with the border colour, then the interior inset
 * by the border width with the fill colour. It reads the owner's current values at each paint, so
 * the setters take effect on the next repaint.
 */
#include "runtime/ui/Rectangle.h"

#include <QPainter>

namespace rt {
namespace {

class RectangleWidget : public QWidget {
 public:
  explicit RectangleWidget(Rectangle& owner) : owner_(owner) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const auto colour = [](Color c) { return QColor::fromRgb(c.Red(), c.Green(), c.Blue()); };
    p.fillRect(rect(), colour(owner_.BorderColor()));
    const int b = owner_.BorderWidth();
    p.fillRect(rect().adjusted(b, b, -b, -b), colour(owner_.FillColor()));
  }

 private:
  Rectangle& owner_;
};

}  // namespace

Rectangle::Rectangle() : Control(new RectangleWidget(*this)) {}

}  // namespace rt
