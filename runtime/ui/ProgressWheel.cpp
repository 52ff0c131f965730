/*
 * Draws the progress wheel as twelve spokes of fading colour and advances one spoke per timer
 * step. The step timer runs only while the widget is both turning and visible, so setTurning,
 * showEvent and hideEvent each re-check it through keepTime. ProgressWheel forwards Turning to the
 * widget it creates, so the state lives in the widget alone.
 */
#include "runtime/ui/ProgressWheel.h"

#include <QPainter>
#include <QTimerEvent>
#include <QWidget>

namespace rt {

namespace {

constexpr int kSpokes = 12;
constexpr int kStepMs = 80;

class WheelWidget final : public QWidget {
 public:
  bool turning() const { return turning_; }
  void setTurning(bool turning) {
    if (turning == turning_) return;
    turning_ = turning;
    keepTime();
    update();
  }

 protected:
  void showEvent(QShowEvent*) override { keepTime(); }
  void hideEvent(QHideEvent*) override { keepTime(); }
  void timerEvent(QTimerEvent*) override {
    // The step wraps through 0…11, one spoke every 80 ms, a full turn in about a second.
    step_ = (step_ + 1) % kSpokes;
    update();
  }
  void paintEvent(QPaintEvent*) override {
    if (!turning_) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal radius = std::min(width(), height()) / 2.0;
    p.translate(width() / 2.0, height() / 2.0);
    QPen pen(palette().color(QPalette::WindowText));
    // A quarter of the radius, but never thinner than one pixel.
    pen.setWidthF(std::max(1.0, radius / 4));
    pen.setCapStyle(Qt::RoundCap);
    for (int i = 0; i < kSpokes; ++i) {
      // The spoke at the current step is darkest; the others fade behind it.
      QColor colour = pen.color();
      // The alpha falls with each spoke's distance after the current step; with step_ = 3, spoke 3
      // gets 1, spoke 4 gets 11/12, and spoke 2 gets 1/12.
      colour.setAlphaF(1.0 - ((i - step_ + kSpokes) % kSpokes) / qreal(kSpokes));
      pen.setColor(colour);
      p.setPen(pen);
      p.drawLine(QPointF(0, -radius * 0.45), QPointF(0, -radius * 0.9));
      p.rotate(360.0 / kSpokes);
    }
  }

 private:
  // The step timer runs while the wheel is shown and turning.
  void keepTime() {
    // A hidden or stopped wheel holds no timer, so it costs nothing while idle.
    const bool wanted = turning_ && isVisible();
    if (wanted && !timer_) timer_ = startTimer(kStepMs);
    if (!wanted && timer_) {
      killTimer(timer_);
      timer_ = 0;
    }
  }

  bool turning_ = false;
  int timer_ = 0;
  int step_ = 0;
};

}  // namespace

ProgressWheel::ProgressWheel() : Control(new WheelWidget) {}

bool ProgressWheel::Turning() const {
  return static_cast<const WheelWidget*>(widget())->turning();
}

void ProgressWheel::setTurning(bool turning) {
  static_cast<WheelWidget*>(widget())->setTurning(turning);
}

}  // namespace rt
