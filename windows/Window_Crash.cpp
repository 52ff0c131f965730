/*
 * Builds the crash window: a fixed explanation, an editable box for the user's description, a
 * read-only box holding the report passed in, and Send and Quit buttons. Send hands the system a
 * mail link made from the support address, the description and the report. When the link opens,
 * the application quits; otherwise an alert explains what to do and the window stays. Quit, or
 * closing the window, quits the application at once.
 */
#include "windows/Window_Crash.h"

#include <QMainWindow>

#include "previews/Globals.h"
#include "previews/Maker.h"
#include "runtime/ui/Application.h"
#include "runtime/ui/ShowURL.h"
#include "windows/CrashMail.h"

namespace {

constexpr char kExplanation[] =
    "Brodelle has encountered an unexpected error.  The developer would like to hear about "
    "this!  If you could, please take the time to enter a brief description of what you were "
    "doing at the time the error occurred, and click \"Send to Developer.\"  This will format an "
    "email which you can then send if you wish.  Doing so will help improve Brodelle in future "
    "releases.";

// Sets only text, font and line wrapping; each caller sets the bounds and adds the label itself.
rt::Ref<rt::Label> label(const char* text, const char* font, bool multiline) {
  rt::Ref<rt::Label> l = new rt::Label;
  l->setText(text);
  l->setTextFont(font);
  l->setMultiline(multiline);
  return l;
}

}  // namespace

Window_Crash::Window_Crash(const rt::String& report) : CocoaWindow(484, 500) {
  setTitle("Brodelle Internal Error");
  setMinWidth(64);
  setMinHeight(64);
  setMaxWidth(32000);
  setMaxHeight(32000);
  setPlacement(Placement::MainScreen);
  setTitleBarButtons(true, true, false);

  // Locked on every side, so only this box takes up a change in the window's height; the report
  // box and the controls below it are locked to the bottom edge and move with it.
  description_->setBounds(20, 116, 444, 144);
  description_->setLocks(true, true, true, true);
  description_->setColors(rt::Color(0x000000), rt::Color(0xFFFFFF));
  description_->setTabMovesFocus(true);
  addControl(description_);

  auto caption = label("Problem Description:", "System", false);
  caption->setBounds(20, 94, 192, 20);
  addControl(caption);

  report_->setBounds(20, 297, 444, 144);
  report_->setLocks(true, false, true, true);
  report_->setReadOnly(true);
  report_->setTextFont("SmallSystem");
  report_->setColors(rt::Color(0x000000), rt::Color(0xFFFFFF));
  addControl(report_);

  auto reportCaption = label("Crash Report:", "System", false);
  reportCaption->setBounds(20, 275, 192, 20);
  reportCaption->setLocks(true, false, false, true);
  addControl(reportCaption);

  send_->setBounds(316, 460, 148, 20);
  send_->setLocks(false, false, true, true);
  send_->setCaption("Send to Developer");
  send_->setDefault(true);
  send_->Action.attach([this] { PushButton1_Action(); });
  addControl(send_);

  quit_->setBounds(20, 460, 80, 20);
  quit_->setLocks(true, false, false, true);
  quit_->setCaption("Quit");
  quit_->Action.attach([this] { PushButton2_Action(); });
  addControl(quit_);

  auto explanation = label(kExplanation, "SmallSystem", true);
  explanation->setBounds(20, 14, 444, 76);
  explanation->setLocks(true, true, true, false);
  addControl(explanation);

  report_->setText(report);
}

// Reads both boxes when called, so whatever the user has typed by then goes into the message.
rt::String Window_Crash::MailURL() const {
  return CrashMail::MailURL(rt::String(Maker::kSupportAddress), description_->Text(),
                            report_->Text());
}

void Window_Crash::PushButton1_Action() {
  // The application quits only when the mail program could be started.
  if (rt::ShowURL(MailURL())) {
    quitApplication();
    return;
  }
  // Quitting now would lose the report: the window stays, its text to be copied.
  Globals::Alert("No mail program could be started.",
                 rt::String("Copy the crash report and send it to ") + Maker::kSupportAddress + ".",
                 mainWindow());
}

void Window_Crash::PushButton2_Action() {
  quitApplication();
}

// The base close runs first; closing from the title bar then quits just as Quit does.
void Window_Crash::Event_Close() {
  CocoaWindow::Event_Close();
  quitApplication();
}

// Does nothing when there is no application instance.
void Window_Crash::quitApplication() {
  if (rt::Application* app = rt::Application::instance()) app->Quit();
}
