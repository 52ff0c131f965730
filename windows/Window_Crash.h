#pragma once

#include "controls/CocoaWindow.h"
#include "runtime/core/String.h"
#include "runtime/ui/Label.h"
#include "runtime/ui/PushButton.h"
#include "runtime/ui/TextArea.h"

// The window shown after an exception that nothing handled: it explains what happened, takes the
// user's description, shows the report, and sends both as a new mail message. Every way out of
// it quits the application; until then the application goes on behind it.
class Window_Crash : public CocoaWindow {
 public:
  explicit Window_Crash(const rt::String& report);

  rt::TextArea& TextArea1() { return *description_; }
  rt::TextArea& TextArea2() { return *report_; }
  rt::PushButton& PushButton1() { return *send_; }
  rt::PushButton& PushButton2() { return *quit_; }

  // The link handed to the mail program.
  rt::String MailURL() const;

 protected:
  void Event_Close() override;

 private:
  void PushButton1_Action();
  void PushButton2_Action();
  static void quitApplication();

  rt::Ref<rt::TextArea> description_ = new rt::TextArea;
  rt::Ref<rt::TextArea> report_ = new rt::TextArea;
  rt::Ref<rt::PushButton> send_ = new rt::PushButton;
  rt::Ref<rt::PushButton> quit_ = new rt::PushButton;
};
