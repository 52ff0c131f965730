/*
 * Tests the crash-report and About windows against one application that the whole suite shares.
 * The crash window shows the report read-only beside an editable description, and its mail link
 * percent-encodes a body of the description, a line of 40 dashes and the report. Closing the
 * window, pushing its quit button or sending each end the event loop with exit code 0. Each of
 * those tests queues its action on a zero-delay timer so that the action runs inside exec().
 */
#include <gtest/gtest.h>

#include <QTimer>
#include <algorithm>

#include "runtime/ui/Application.h"
#include "runtime/ui/tests/support/UrlRecorder.h"
#include "windows/CrashMail.h"
#include "windows/Window_About.h"
#include "windows/Window_Crash.h"

namespace {

// These outlive every test because the application built from them lives for the whole suite.
int argc = 1;
char name[] = "windows_window_crash_test";
char* argv[] = {name, nullptr};

class InformationWindows : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The recorder must exist before the application, so that the link opened by sending is
    // caught.
    UrlRecorder::instance();  // before anything asks the desktop for handlers
    app = new rt::Application(argc, argv);
  }
  static inline rt::Application* app = nullptr;
};

TEST_F(InformationWindows, CrashWindowShowsTheReportAndMailsItWithTheDescription) {
  rt::Ref<Window_Crash> window = new Window_Crash(rt::String("line one\nline <two> & more\n"));
  EXPECT_EQ(window->Title(), rt::String("Brodelle Internal Error"));
  EXPECT_EQ(window->Width(), 484);
  EXPECT_EQ(window->Height(), 500);
  EXPECT_TRUE(window->TextArea2().ReadOnly());
  EXPECT_FALSE(window->TextArea1().ReadOnly());
  EXPECT_EQ(window->TextArea2().Text(), rt::String("line one\nline <two> & more\n"));
  EXPECT_TRUE(window->PushButton1().Default());
  EXPECT_FALSE(window->PushButton2().Cancel());

  // With no description the body holds only the report: space becomes %20, newline %0A, < and >
  // become %3C and %3E, and & becomes %26, so it cannot end the body parameter early.
  const std::string reportOnly = window->MailURL().toStdString();
  EXPECT_EQ(reportOnly.substr(reportOnly.find("&body=") + 6),
            "line%20one%0Aline%20%3Ctwo%3E%20%26%20more%0A");

  window->TextArea1().setText(rt::String("I dropped a folder"));
  const std::string url = window->MailURL().toStdString();
  EXPECT_EQ(url.rfind("mailto:", 0), 0u);
  // Decoding gives the description, a blank line, 40 dashes, another blank line, then the report
  // unchanged.
  EXPECT_EQ(CrashMail::URLDecode(rt::String(url.substr(url.find("&body=") + 6))),
            rt::String("I dropped a folder\n\n" + std::string(40, '-') +
                       "\n\nline one\nline <two> & more\n"));
}

TEST_F(InformationWindows, ClosingTheCrashWindowQuits) {
  rt::Ref<Window_Crash> window = new Window_Crash(rt::String("report"));
  window->Show();
  // If closing did not end the loop, exec() would never return.
  QTimer::singleShot(0, [&] { window->Close(); });
  EXPECT_EQ(app->exec(), 0);
}

TEST_F(InformationWindows, QuitButtonQuits) {
  rt::Ref<Window_Crash> window = new Window_Crash(rt::String("report"));
  window->Show();
  QTimer::singleShot(0, [&] { window->PushButton2().Push(); });
  EXPECT_EQ(app->exec(), 0);
  window->Close();
}

TEST_F(InformationWindows, SendingHandsTheMailLinkToTheMailProgramAndQuits) {
  // URL delimiters and bytes above ASCII check that the description survives encoding and decoding
  // intact.
  const std::string awkward = "Tried A&B? #3 at 100%\nthen \xC3\xA9t\xC3\xA9 \xE2\x82\xAC";
  rt::Ref<Window_Crash> window = new Window_Crash(rt::String("report & <stack>\n"));
  window->TextArea1().setText(rt::String(awkward));
  window->Show();
  QTimer::singleShot(0, [&] { window->PushButton1().Push(); });
  EXPECT_EQ(app->exec(), 0);
  window->Close();

  // An empty result would mean that sending opened no link.
  const auto opened = UrlRecorder::instance().opened();
  ASSERT_TRUE(opened.has_value());
  const std::string url = *opened;
  EXPECT_EQ(url.rfind("mailto:support@", 0), 0u) << url;
  EXPECT_NE(url.find("?subject=Brodelle%20Error%20Report&body="), std::string::npos);
  EXPECT_EQ(CrashMail::URLDecode(rt::String(url.substr(url.find("&body=") + 6))),
            rt::String(awkward + "\n\n" + std::string(40, '-') + "\n\nreport & <stack>\n"));
}

TEST_F(InformationWindows, AboutWindowHoldsItsFifteenLineText) {
  rt::Ref<Window_About> about = new Window_About;
  EXPECT_EQ(about->Title(), rt::String("About Brodelle"));
  about->Show();
  const std::string text = about->TextArea1().Text().toStdString();
  EXPECT_EQ(text.rfind("Brodelle 1.6.0\n", 0), 0u);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 14);
  EXPECT_TRUE(about->TextArea1().ReadOnly());
  about->Close();
}

}  // namespace
