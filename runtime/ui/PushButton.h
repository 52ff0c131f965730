#pragma once

#include "runtime/core/Event.h"
#include "runtime/core/String.h"
#include "runtime/ui/Control.h"

namespace rt {

// A push button. The default button answers the return key, the cancel button the escape key.
class PushButton : public Control {
 public:
  PushButton();

  String Caption() const;
  void setCaption(const String& caption);
  bool Default() const;
  void setDefault(bool isDefault);
  bool Cancel() const noexcept { return cancel_; }
  void setCancel(bool cancel);
  // Clicks the button as the user would.
  void Push();

  Event<void()> Action;

 protected:
  virtual void Event_Action() { Action(); }

 private:
  bool cancel_ = false;
};

}  // namespace rt
