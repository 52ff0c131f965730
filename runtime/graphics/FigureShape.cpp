/*
 * Paints a figure by collecting AddLine end points into one list that paintShape closes, fills and
 * optionally strokes, with each colour's percent opacity as alpha.
 */
#include "runtime/graphics/FigureShape.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace rt {

namespace {

// Clamps the percent to 0–100 before scaling to alpha, so 150 gives 255 and -5 gives 0.
QColor withOpacity(Color color, double percent) {
  return QColor(color.Red(), color.Green(), color.Blue(),
                qRound(std::clamp(percent, 0.0, 100.0) * 2.55));
}

}  // namespace

void FigureShape::AddLine(double x1, double y1, double x2, double y2) {
  // A segment that starts where the last one ended continues the outline.
  const QPointF start(x1, y1);
  // A start equal to the previous end is not repeated, so joined segments add one point each,
  // while a disjoint segment adds both ends.
  if (points_.empty() || points_.back() != start) points_.push_back(start);
  points_.emplace_back(x2, y2);
}

void FigureShape::paintShape(QPainter& painter) const {
  // Only a figure with no AddLine has fewer than two points.
  if (points_.size() < 2) return;
  QPainterPath outline(points_.front());
  for (auto p = points_.begin() + 1; p != points_.end(); ++p) outline.lineTo(*p);
  outline.closeSubpath();
  painter.fillPath(outline, withOpacity(fillColor_, fill_));
  if (borderWidth_ > 0 && border_ > 0)
    painter.strokePath(outline, QPen(withOpacity(borderColor_, border_), borderWidth_,
                                     Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
}

}  // namespace rt
