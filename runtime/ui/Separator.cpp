#include "runtime/ui/Separator.h"

#include <QEvent>
#include <QFrame>

namespace rt {

namespace {

// Follows the control's shape, which its window may change at any time.
class Line final : public QFrame {
 public:
  Line() { setFrameShadow(QFrame::Sunken); }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    setFrameShape(width() >= height() ? QFrame::HLine : QFrame::VLine);
    QFrame::resizeEvent(event);
  }
};

}  // namespace

Separator::Separator() : Control(new Line) {}

}  // namespace rt
