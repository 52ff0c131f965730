#pragma once

#include "controls/CocoaWindow.h"
#include "runtime/core/Object.h"
#include "runtime/core/String.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/Label.h"
#include "runtime/ui/PushButton.h"

// The application's own alert: the caution icon, a bold message, a smaller explanation, OK and
// an optional Cancel. Both buttons only close it, so it tells its creator nothing.
class Window_Alert : public CocoaWindow {
 public:
  Window_Alert(const rt::String& main, const rt::String& sub, const rt::String& title,
               bool showCancel);

  const rt::Ref<rt::Canvas>& Canvas1() const noexcept { return Canvas1_; }
  const rt::Ref<rt::Label>& label_Main() const noexcept { return label_Main_; }
  const rt::Ref<rt::PushButton>& button_OK() const noexcept { return button_OK_; }
  const rt::Ref<rt::PushButton>& button_Cancel() const noexcept { return button_Cancel_; }
  const rt::Ref<rt::Label>& label_Sub() const noexcept { return label_Sub_; }

  void button_OK_Action() { Close(); }
  void button_Cancel_Action() { Close(); }

 private:
  void Layout();
  void CreateControls();
  void fitExplanation();
  void paintIcon(rt::Graphics& g) const;

  rt::Ref<rt::Canvas> Canvas1_;
  rt::Ref<rt::Label> label_Main_;
  rt::Ref<rt::PushButton> button_OK_;
  rt::Ref<rt::PushButton> button_Cancel_;
  rt::Ref<rt::Label> label_Sub_;
};
