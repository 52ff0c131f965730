#pragma once

#include "runtime/core/Event.h"
#include "runtime/core/String.h"
#include "runtime/ui/Control.h"

class QPushButton;

// A push button; the default one answers the return key.
class PushButton : public rt::Control {
 public:
  PushButton();

  rt::String Caption() const;
  void setCaption(const rt::String& caption);
  bool Default() const;
  void setDefault(bool isDefault);
  // Clicks it as the user would.
  void Push();

  rt::Event<void()> Action;

 private:
  QPushButton* button() const;
};
