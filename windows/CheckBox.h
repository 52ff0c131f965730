#pragma once

#include "runtime/core/Event.h"
#include "runtime/core/String.h"
#include "runtime/ui/Control.h"

class QCheckBox;

// A check box; Action follows every click.
class CheckBox : public rt::Control {
 public:
  CheckBox();

  rt::String Caption() const;
  void setCaption(const rt::String& caption);
  bool Value() const;
  // Clicks it as the user would.
  void Push();

  rt::Event<void()> Action;

 private:
  QCheckBox* box() const;
};
