#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Where each new window of one kind opens: one step down and to the right of the one placed
// before it, so that every title bar stays in sight, and back at the first place once a
// window of its size would pass the edge of the screen's free area.
class StaggeredPlacement {
 public:
  // A title bar's height, each way.
  static constexpr int kStep = 22;

  // The top-left corner of the next window's frame within available.
  QPoint next(const QRect& available, const QSize& size);

 private:
  int steps_ = 0;
};
