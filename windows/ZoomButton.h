#pragma once

#include <vector>

#include "runtime/core/Event.h"
#include "runtime/core/String.h"
#include "runtime/ui/Control.h"

class QMenu;
class QToolButton;

// A small bevel button that pops a menu of rows up under itself; the chosen row becomes the
// selected one and raises Action.
class ZoomButton : public rt::Control {
 public:
  ZoomButton();

  void AddRow(const rt::String& text);
  int RowCount() const noexcept { return static_cast<int>(rows_.size()); }
  rt::String List(int row) const;
  // -1 when no row is selected.
  int ListIndex() const noexcept { return listIndex_; }
  void setListIndex(int row);
  rt::String Caption() const;
  void setCaption(const rt::String& caption);
  // Chooses a row as the user would.
  void Choose(int row);

  rt::Event<void()> Action;

 private:
  QToolButton* button() const;

  QMenu* menu_;
  std::vector<rt::String> rows_;
  int listIndex_ = -1;
};
