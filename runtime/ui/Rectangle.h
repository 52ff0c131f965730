#pragma once

#include "runtime/core/Color.h"
#include "runtime/ui/Control.h"

namespace rt {

// A filled rectangle with a border: a frame drawn behind the controls created after it.
class Rectangle : public Control {
 public:
  Rectangle();

  Color FillColor() const noexcept { return fill_; }
  void setFillColor(Color c) noexcept { fill_ = c; }
  int BorderWidth() const noexcept { return border_; }
  void setBorderWidth(int w) noexcept { border_ = w; }
  Color BorderColor() const noexcept { return borderColor_; }
  void setBorderColor(Color c) noexcept { borderColor_ = c; }

 private:
  Color fill_{0xFFFFFF};
  Color borderColor_{0x000000};
  int border_ = 1;
};

}  // namespace rt
