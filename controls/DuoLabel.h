#pragma once

#include "controls/MultiLabel.h"
#include "runtime/core/Introspection.h"
#include "runtime/ui/ContainerControl.h"

// A one-line caption drawn twice: dark text in front of a lighter copy one pixel lower, its
// shadow. Both dim while the application or the host window is inactive. From its Open to its
// Close it listens to "AppActivate" and "AppDeactivate" on the event bus.
class DuoLabel : public rt::ContainerControl, public rt::Introspectable {
 public:
  DuoLabel();
  ~DuoLabel() override;

  const rt::Ref<MultiLabel>& MultiLabel1() const noexcept { return text_; }
  const rt::Ref<MultiLabel>& MultiLabel2() const noexcept { return shadow_; }

  rt::String Text() const;
  void setText(const rt::String& text);
  int TextAlign() const;
  void setTextAlign(int align);
  // Permission to wrap (the labels' Auto); it takes effect at the next resize.
  bool Multiline() const;
  void setMultiline(bool multiline);
  rt::String TextFont() const;
  void setTextFont(const rt::String& font);
  int TextSize() const;
  void setTextSize(int size);

  void Update();
  void SetColors_Active();
  void SetColors_Inactive();
  void EventBus_AppActivate();
  void EventBus_AppDeactivate();

  RT_METHODS({"EventBus_AppActivate", &DuoLabel::EventBus_AppActivate},
             {"EventBus_AppDeactivate", &DuoLabel::EventBus_AppDeactivate})

  // The host window's activation, as the widget learns of it.
  void windowActivated(bool active);

 protected:
  void Event_Open() override;
  void Event_Close() override;
  void Event_Resized() override;

 private:
  rt::Ref<MultiLabel> makeLabel(int top, rt::Color color);

  rt::Ref<MultiLabel> shadow_;
  rt::Ref<MultiLabel> text_;
};
