#pragma once

#include "runtime/core/Color.h"
#include "runtime/core/Event.h"
#include "runtime/core/String.h"
#include "runtime/graphics/Graphics.h"
#include "runtime/ui/Control.h"

class QKeyEvent;
class QMouseEvent;
class QWheelEvent;

namespace rt {

// A control that its owner paints and that reports the mouse and the keys in its own
// coordinates. A press reaches MouseDrag and MouseUp only when MouseDown answered True.
// Wherever its Paint leaves a pixel untouched, what lies behind the canvas shows.
class Canvas : public Control {
 public:
  Canvas();

  // An opaque canvas promises that its Paint covers every pixel, so nothing behind it is
  // drawn first; what it leaves untouched is then undefined.
  bool Opaque() const;
  void setOpaque(bool opaque);

  // The current press asks for a contextual menu (the secondary button).
  bool IsContextualClick() const noexcept { return contextual_; }

  // The widget calls these with Qt's events.
  void mousePress(QMouseEvent& event);
  void mouseMove(QMouseEvent& event);
  void mouseRelease(QMouseEvent& event);
  void mouseDoubleClick(QMouseEvent& event);
  void wheel(QWheelEvent& event);
  bool keyPress(QKeyEvent& event);
  // The paint's graphics; the background colour is what ClearRect restores.
  void paint(Graphics& g) { Event_Paint(g); }

  // The text of a key as the key events carry it: the arrows are the characters 28 to 31
  // (left, right, up, down), backspace 8, forward delete 127, return 13, escape 27, tab 9.
  static String keyText(const QKeyEvent& event);

  Event<bool(int, int)> MouseDown;
  Event<void(int, int)> MouseDrag;
  Event<void(int, int)> MouseUp;
  Event<void(int, int)> DoubleClick;
  Event<bool(int, int, int, int)> MouseWheel;
  Event<bool(const String&)> KeyDown;
  Event<void(Graphics&)> Paint;

 protected:
  virtual bool Event_MouseDown(int x, int y) { return MouseDown(x, y); }
  virtual void Event_MouseDrag(int x, int y) { MouseDrag(x, y); }
  virtual void Event_MouseUp(int x, int y) { MouseUp(x, y); }
  virtual void Event_DoubleClick(int x, int y) { DoubleClick(x, y); }
  // One notch of a mouse wheel is 10 units of delta; a positive deltaY scrolls down.
  virtual bool Event_MouseWheel(int x, int y, int deltaX, int deltaY) {
    return MouseWheel(x, y, deltaX, deltaY);
  }
  virtual bool Event_KeyDown(const String& key) { return KeyDown(key); }
  virtual void Event_Paint(Graphics& g) { Paint(g); }

 private:
  bool tracking_ = false;
  bool contextual_ = false;
};

}  // namespace rt
