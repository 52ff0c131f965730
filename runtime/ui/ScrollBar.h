#pragma once

#include <Qt>

#include "runtime/core/Event.h"
#include "runtime/ui/Control.h"

class QScrollBar;

namespace rt {

// A scroll bar, vertical unless made horizontal. Maximum is the greatest value (Qt's range
// maximum); PageStep is the page the bar's thumb stands for. ValueChanged follows every change of
// Value, by the user or by code, once the value has settled within the range.
class ScrollBar : public Control {
 public:
  ScrollBar();
  explicit ScrollBar(Qt::Orientation orientation);

  int Minimum() const;
  void setMinimum(int v);
  int Maximum() const;
  void setMaximum(int v);
  int Value() const;
  void setValue(int v);
  int LineStep() const;
  void setLineStep(int v);
  int PageStep() const;
  void setPageStep(int v);
  // Whether ValueChanged follows the thumb while it is dragged, or only on its release.
  void setLiveScroll(bool live);

  Event<void()> ValueChanged;

 protected:
  virtual void Event_ValueChanged() { ValueChanged(); }

 private:
  QScrollBar* bar() const;
};

}  // namespace rt
