#pragma once

#include "previews/BoundsRect.h"
#include "runtime/core/Color.h"
#include "runtime/ui/Canvas.h"

// A canvas over which the user drags a rubber band. The subclass decides at each press whether
// the press starts a band (MouseDown answers False) and what the band's rectangle selects.
class SelectionCanvas : public rt::Canvas {
 public:
  rt::Color DragSelectionColor{0xFFFFFF};
  double DragSelectionTransparency = 0.0;
  int DragSelectionBorder = 2;
  rt::Color DragSelectionBorderColor{0xFFFFFF};

  // Raised in place of the canvas's own mouse and paint events.
  rt::Event<bool(int, int)> MouseDown;
  rt::Event<void(int, int)> MouseUp;
  rt::Event<void(rt::Graphics&)> Paint;
  rt::Event<void(const BoundsRect&)> SelectionChanged;
  rt::Event<void(int, int)> MouseDrag;
  rt::Event<void()> SelectionStart;
  rt::Event<void()> SelectionStop;

  bool selectionInProgress() const noexcept { return selecting_; }

 protected:
  virtual bool Event_SelMouseDown(int x, int y) { return MouseDown(x, y); }
  virtual void Event_SelMouseUp(int x, int y) { MouseUp(x, y); }
  virtual void Event_SelPaint(rt::Graphics& g) { Paint(g); }
  virtual void Event_SelectionChanged(const BoundsRect& band) { SelectionChanged(band); }
  virtual void Event_SelMouseDrag(int x, int y) { MouseDrag(x, y); }

  bool Event_MouseDown(int x, int y) final;
  void Event_MouseDrag(int x, int y) final;
  void Event_MouseUp(int x, int y) final;
  void Event_Paint(rt::Graphics& g) final;

 private:
  BoundsRect band() const noexcept { return BoundsRect(sl_, st_, aSW_, aSH_); }
  void drawBand(rt::Graphics& g) const;

  bool selecting_ = false;
  int selectionRectLeft_ = 0;
  int selectionRectTop_ = 0;
  int selectionRectWidth_ = 0;
  int selectionRectHeight_ = 0;
  int aSW_ = 0;
  int aSH_ = 0;
  int sl_ = 0;
  int st_ = 0;
};
