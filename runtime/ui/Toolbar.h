#pragma once

#include <QPointer>
#include <vector>

#include "runtime/core/Event.h"
#include "runtime/core/Object.h"
#include "runtime/ui/ToolButton.h"

class QToolBar;

namespace rt {

// A window's toolbar: its items in order, addressed by position, and the Action event
// raised with the item that was clicked. Spaces raise nothing.
class Toolbar : public Object {
 public:
  Toolbar();
  ~Toolbar() override;

  void Append(const Ref<ToolButton>& item);
  int Count() const noexcept { return static_cast<int>(items_.size()); }
  // The item at a 0-based position; nil outside the range.
  Ref<ToolButton> Item(int index) const;

  Event<void(Ref<ToolButton>)> Action;

  // The toolbar's widget, which the window takes over when it places the toolbar.
  QToolBar* widget() const noexcept;

 private:
  QPointer<QToolBar> widget_;
  std::vector<Ref<ToolButton>> items_;
};

}  // namespace rt
