/*
 * The first call gives the free area's corner plus 22 each way, and a window that would pass the
 * edge starts again at that first step.
 */
#include "windows/StaggeredPlacement.h"

QPoint StaggeredPlacement::next(const QRect& available, const QSize& size) {
  ++steps_;
  const auto at = [&] { return available.topLeft() + QPoint(kStep, kStep) * steps_; };
  if (steps_ > 1 && !available.contains(QRect(at(), size))) steps_ = 1;
  return at();
}
