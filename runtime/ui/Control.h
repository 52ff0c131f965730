#pragma once

#include <QPointer>
#include <QWidget>

#include "runtime/core/Event.h"
#include "runtime/core/Object.h"

namespace rt {

// The base of every control: one Qt widget placed absolutely in its parent's content
// coordinates. The lock flags keep an edge's distance to the same edge of the parent as the
// parent resizes. The control owns its widget; once Qt has destroyed the widget with its
// window, every member that needs it raises NilObjectException.
class Control : public Object {
 public:
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;
  ~Control() override;

  // Makes the widget a child of parent (a window's content or a container's widget) at the
  // control's current position, shown or hidden as the control was set.
  void embedIn(QWidget* parent);

  int Left() const { return widget()->x(); }
  int Top() const { return widget()->y(); }
  int Width() const { return widget()->width(); }
  int Height() const { return widget()->height(); }
  void setBounds(int left, int top, int width, int height);

  void setLocks(bool left, bool top, bool right, bool bottom) noexcept;
  bool LockLeft() const noexcept { return lockLeft_; }
  bool LockTop() const noexcept { return lockTop_; }
  bool LockRight() const noexcept { return lockRight_; }
  bool LockBottom() const noexcept { return lockBottom_; }

  // Whether the control is meant to show; it draws only while its window shows too.
  bool Visible() const;
  // Before the control is embedded this is only remembered: a widget without a parent that was
  // shown would open as a window of its own.
  void setVisible(bool visible);
  bool Enabled() const { return widget()->isEnabled(); }
  void setEnabled(bool enabled) { widget()->setEnabled(enabled); }
  bool AcceptFocus() const { return widget()->focusPolicy() != Qt::NoFocus; }
  void setAcceptFocus(bool accept);
  void SetFocus() { widget()->setFocus(Qt::OtherFocusReason); }

  // Repaints now; Invalidate asks for a repaint at the next pass of the event loop. The widgets
  // are double-buffered, so erasing first changes nothing on screen.
  void Refresh() { widget()->repaint(); }
  void Invalidate(bool erase = true);
  void Invalidate(int x, int y, int width, int height, bool erase = true);

  // The top-level window widget that holds the control, nullptr when it is in none or its
  // widget has gone with its window.
  QWidget* TrueWindow() const noexcept;

  // Raises Open once, children first; the window does this when it is first shown.
  virtual void open();
  // Raises Close once, when the control's window closes.
  virtual void close();
  bool isOpen() const noexcept { return opened_; }

  QWidget* widget() const;

  Event<void()> Open;
  Event<void()> Close;

 protected:
  // Takes ownership of widget.
  explicit Control(QWidget* widget);

  virtual void Event_Open() { Open(); }
  virtual void Event_Close() { Close(); }

 private:
  class LockFilter;
  void followParent(QSize from, QSize to);

  QPointer<QWidget> widget_;
  LockFilter* filter_ = nullptr;
  bool lockLeft_ = true;
  bool lockTop_ = true;
  bool lockRight_ = false;
  bool lockBottom_ = false;
  bool visible_ = true;
  bool opened_ = false;
  bool closed_ = false;
};

}  // namespace rt
