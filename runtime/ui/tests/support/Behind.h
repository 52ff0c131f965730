#pragma once
// What a control shows where it draws nothing: the window's content as drawn, with the control
// and with it hidden. Pixels the control leaves untouched are the same in both.
#include <QImage>
#include <QRect>
#include <QWidget>

struct Behind {
  QImage with, without;

  Behind(QWidget* content, QWidget* control) {
    with = content->grab().toImage();
    control->hide();
    without = content->grab().toImage();
    control->show();
  }

  // Whether the control leaves the content's pixel at p as it was.
  bool untouched(QPoint p) const { return with.pixelColor(p) == without.pixelColor(p); }

  // A picture drawn unscaled with its top left corner at origin, within the visible part of
  // the content: how many of its clear pixels there are and show what lies behind, and how
  // many of its opaque ones there are and show as they are.
  struct Shown {
    int clear = 0, clearUntouched = 0, opaque = 0, opaqueAsDrawn = 0;
  };
  Shown picture(const QImage& picture, QPoint origin, QRect visible) const {
    Shown s;
    for (int y = 0; y < picture.height(); ++y) {
      for (int x = 0; x < picture.width(); ++x) {
        const QPoint at = origin + QPoint(x, y);
        if (!visible.contains(at)) continue;
        const QColor pixel = picture.pixelColor(x, y);
        if (pixel.alpha() == 0) {
          s.clear += 1;
          s.clearUntouched += untouched(at) ? 1 : 0;
        } else if (pixel.alpha() == 255) {
          s.opaque += 1;
          s.opaqueAsDrawn += with.pixelColor(at) == pixel ? 1 : 0;
        }
      }
    }
    return s;
  }
};
