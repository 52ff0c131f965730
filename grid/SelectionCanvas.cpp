/*
 * Turns the canvas's raw mouse and paint events into a rubber band. A press the subclass declines
 * starts a band, and each drag stretches it from the press point. A release or a paint reports the
 * band's rectangle, with corners put in order, through Event_SelectionChanged.
 */
#include "grid/SelectionCanvas.h"

#include <algorithm>
#include <cstdlib>

bool SelectionCanvas::Event_MouseDown(int x, int y) {
  // Zeroed at every press, so a press the subclass takes leaves no extent from an earlier band.
  selectionRectWidth_ = 0;
  selectionRectHeight_ = 0;
  if (Event_SelMouseDown(x, y)) {
    selecting_ = false;
  } else {
    selectionRectLeft_ = x;
    selectionRectTop_ = y;
    selecting_ = true;
    SelectionStart();
  }
  return true;  // the canvas keeps the drag and the release of every press
}

void SelectionCanvas::Event_MouseDrag(int x, int y) {
  if (!selecting_) {
    Event_SelMouseDrag(x, y);
    return;
  }
  // Signed extent from the anchor: a press at (50,40) dragged to (20,60) gives -30 and 20, then
  // sl_=20, st_=40, aSW_=30, aSH_=20.
  selectionRectWidth_ = x - selectionRectLeft_;
  selectionRectHeight_ = y - selectionRectTop_;
  // Taken before the ordered fields change, so it still holds the rectangle drawn last.
  const BoundsRect before = band();
  aSW_ = std::abs(selectionRectWidth_);
  aSH_ = std::abs(selectionRectHeight_);
  sl_ = std::min(selectionRectLeft_, x);
  st_ = std::min(selectionRectTop_, y);
  // The area a shrinking band leaves must lose the band's old drawing too.
  Invalidate(before.left, before.top, before.width + 1, before.height + 1, false);
  Invalidate(sl_, st_, aSW_ + 1, aSH_ + 1, false);
}

void SelectionCanvas::Event_MouseUp(int x, int y) {
  // A band 2 pixels or less across in either direction selects nothing on release.
  if (selecting_ && aSW_ > 2 && aSH_ > 2) Event_SelectionChanged(band());
  // Zeroed so the repaint below draws no band.
  aSW_ = aSH_ = sl_ = st_ = 0;
  selecting_ = false;
  SelectionStop();
  Invalidate(false);
  Event_SelMouseUp(x, y);
}

void SelectionCanvas::Event_Paint(rt::Graphics& g) {
  Event_SelPaint(g);
  // While a band of at least 2 by 2 is shown, each paint reports it again.
  if (!selecting_ || aSW_ < 2 || aSH_ < 2) return;
  Event_SelectionChanged(band());
  drawBand(g);
}

void SelectionCanvas::drawBand(rt::Graphics& g) const {
  g.setTransparency(DragSelectionTransparency);
  g.setForeColor(DragSelectionColor);
  g.FillRect(sl_, st_, aSW_, aSH_);
  if (DragSelectionBorder >= 1) {
    g.setPenWidth(DragSelectionBorder);
    g.setPenHeight(DragSelectionBorder);
    g.setForeColor(DragSelectionBorderColor);
    g.DrawRect(sl_, st_, aSW_, aSH_);
  }
  g.setTransparency(0);
}
