#pragma once

#include <QWidget>

namespace rt {

// A window's content area: the parent of its controls. It can draw a bar along its bottom
// edge, behind the controls placed there (a status line, a slider), set off by a line.
class ContentArea : public QWidget {
 public:
  explicit ContentArea(QWidget* parent);

  int bottomBar() const noexcept { return bottomBar_; }
  void setBottomBar(int thickness);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int bottomBar_ = 0;
};

}  // namespace rt
