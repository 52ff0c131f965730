/*
 * Lets a Qt widget stand in for a Canvas. CanvasWidget forwards paint, mouse, wheel and key events
 * to the Canvas, which notes the modifiers with Keyboard and raises its Event_ hooks with
 * coordinates truncated to integers. A press starts tracking only when Event_MouseDown answers
 * true, and drags and the release are raised only while tracking.
 */
#include "runtime/ui/Canvas.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>

#include "runtime/ui/Keyboard.h"

namespace rt {
namespace {

class CanvasWidget : public QWidget {
 public:
  explicit CanvasWidget(Canvas& canvas) : canvas_(canvas) { setMouseTracking(false); }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QPainter painter(this);
    // Graphics covers the whole widget with the palette's window color and learns which part is
    // exposed and visible.
    Graphics g(painter, width(), height(), palette().color(QPalette::Window));
    g.setExposed(event->region(), visibleRegion());
    canvas_.paint(g);
  }
  void mousePressEvent(QMouseEvent* e) override { canvas_.mousePress(*e); }
  void mouseMoveEvent(QMouseEvent* e) override { canvas_.mouseMove(*e); }
  void mouseReleaseEvent(QMouseEvent* e) override { canvas_.mouseRelease(*e); }
  void mouseDoubleClickEvent(QMouseEvent* e) override { canvas_.mouseDoubleClick(*e); }
  void wheelEvent(QWheelEvent* e) override {
    canvas_.wheel(*e);
    // Accepted even when unused, so the wheel never passes on to a parent widget.
    e->accept();
  }
  void keyPressEvent(QKeyEvent* e) override {
    // Keys the canvas does not take go on to QWidget's default handling.
    if (!canvas_.keyPress(*e)) QWidget::keyPressEvent(e);
  }
  // A canvas draws no mark of the focus, so the focus coming or going repaints none of it (Qt's
  // own handlers repaint the whole widget).
  void focusInEvent(QFocusEvent*) override {}
  void focusOutEvent(QFocusEvent*) override {}

 private:
  Canvas& canvas_;
};

int xOf(const QMouseEvent& e) {
  return static_cast<int>(e.position().x());
}
int yOf(const QMouseEvent& e) {
  return static_cast<int>(e.position().y());
}

}  // namespace

Canvas::Canvas() : Control(new CanvasWidget(*this)) {}

bool Canvas::Opaque() const {
  // With WA_OpaquePaintEvent Qt does not clear the background before a paint, so the canvas must
  // cover every exposed pixel.
  return widget()->testAttribute(Qt::WA_OpaquePaintEvent);
}

void Canvas::setOpaque(bool opaque) {
  widget()->setAttribute(Qt::WA_OpaquePaintEvent, opaque);
}

void Canvas::mousePress(QMouseEvent& event) {
  Keyboard::note(event.modifiers());
  contextual_ = event.button() == Qt::RightButton;
  tracking_ = Event_MouseDown(xOf(event), yOf(event));
}

void Canvas::mouseMove(QMouseEvent& event) {
  Keyboard::note(event.modifiers());
  // With mouse tracking off, moves arrive only while a button is held; the tracking check also
  // drops the moves after a press the canvas declined.
  if (tracking_ && event.buttons() != Qt::NoButton) Event_MouseDrag(xOf(event), yOf(event));
}

void Canvas::mouseRelease(QMouseEvent& event) {
  Keyboard::note(event.modifiers());
  if (!tracking_) return;
  tracking_ = false;
  Event_MouseUp(xOf(event), yOf(event));
}

void Canvas::mouseDoubleClick(QMouseEvent& event) {
  // Qt sends the second press of a double click as this event alone.
  mousePress(event);
  Event_DoubleClick(xOf(event), yOf(event));
}

void Canvas::wheel(QWheelEvent& event) {
  Keyboard::note(event.modifiers());
  const QPoint notches = event.angleDelta();
  const int x = static_cast<int>(event.position().x());
  const int y = static_cast<int>(event.position().y());
  // An angleDelta of 120 gives a delta of -10, while integer division turns 11 into 0.
  Event_MouseWheel(x, y, -notches.x() / 12, -notches.y() / 12);
}

bool Canvas::keyPress(QKeyEvent& event) {
  Keyboard::note(event.modifiers());
  const String key = keyText(event);
  // Keys with neither a mapping nor any text are left unhandled.
  if (key.bytes().empty()) return false;
  return Event_KeyDown(key);
}

// Arrow and editing keys map to fixed single bytes; every other key uses its text as UTF-8.
String Canvas::keyText(const QKeyEvent& event) {
  switch (event.key()) {
    case Qt::Key_Left:
      return String(std::string(1, '\x1c'));
    case Qt::Key_Right:
      return String(std::string(1, '\x1d'));
    case Qt::Key_Up:
      return String(std::string(1, '\x1e'));
    case Qt::Key_Down:
      return String(std::string(1, '\x1f'));
    case Qt::Key_Backspace:
      return String(std::string(1, '\x08'));
    case Qt::Key_Delete:
      return String(std::string(1, '\x7f'));
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return String(std::string(1, '\r'));
    case Qt::Key_Escape:
      return String(std::string(1, '\x1b'));
    case Qt::Key_Tab:
      return String(std::string(1, '\t'));
    default:
      return String(event.text().toStdString());
  }
}

}  // namespace rt
