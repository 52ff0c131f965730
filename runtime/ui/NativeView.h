#pragma once

#include <QPointer>

class QWidget;

namespace rt {

// What a native view object answers to, over a Qt widget: a window's content view. Once the
// widget is gone every request does nothing and every answer is empty.
class NativeView {
 public:
  explicit NativeView(QWidget* view);

  QWidget* widget() const noexcept { return view_.data(); }

  // The view's own opacity, applied to everything drawn inside it.
  float alphaValue() const;
  void setAlphaValue(float alpha);
  bool isHidden() const;
  void setHidden(bool hidden);

 private:
  QPointer<QWidget> view_;
};

}  // namespace rt
