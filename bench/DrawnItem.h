/*
 * A preview item that paints its own picture on each update: 600 antialiased lines from a seeded
 * walk, with the pen colour changed every 100 lines.
 */
#pragma once

#include <QPainter>
#include <cmath>

#include "previews/PreviewableObject.h"

namespace {

// An item that draws a real picture: a few hundred antialiased stitches, like a small design.
class DrawnItem : public PreviewableObject {
 public:
  explicit DrawnItem(int seed) : seed_(seed) {}
  void update(int w, int h) override {
    auto p = rt::New<rt::Picture>(w, h);
    QPainter painter(&p->pixels());
    painter.setRenderHint(QPainter::Antialiasing);
    unsigned s = static_cast<unsigned>(seed_) * 2654435761u;
    QPointF at(w / 2.0, h / 2.0);
    for (int i = 0; i < 600; ++i) {
      s = s * 1103515245u + 12345u;
      if (i % 100 == 0) painter.setPen(QPen(QColor::fromHsv((s >> 8) % 360, 200, 200), 1.2));
      // Each step moves from -10 to +10 pixels per axis, and adding w or h before fmod wraps it
      // inside the picture: x 3 with a step of -10 on width 100 gives fmod(93, 100) = 93.
      const QPointF next(std::fmod(at.x() + ((s >> 4) % 21) - 10.0 + w, w),
                         std::fmod(at.y() + ((s >> 12) % 21) - 10.0 + h, h));
      painter.drawLine(at, next);
      at = next;
    }
    picture_ = p;
  }
  rt::Ref<rt::Picture> currentImage() override { return picture_; }
  bool showShadow() override { return true; }

 private:
  int seed_;
  rt::Ref<rt::Picture> picture_;
};

}  // namespace
