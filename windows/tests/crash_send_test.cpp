// Sending a crash report on a desktop where no mail program takes mailto links.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTimer>
#include <cstdlib>

#include "runtime/ui/Application.h"
#include "runtime/ui/ModalScript.h"
#include "windows/Window_Crash.h"

namespace {

int argc = 1;
char name[] = "windows_crash_send_test";
char* argv[] = {name, nullptr};

TEST(CrashSend, WithNoMailProgramTheWindowStaysWithItsReportAndSaysSo) {
  // A private desktop with no handler for any scheme, set before anything asks for one.
  QTemporaryDir desktop;
  for (const char* variable :
       {"XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS"}) {
    setenv(variable, desktop.path().toUtf8().constData(), 1);
  }
  rt::Application app(argc, argv);
  rt::ModalScript script;
  rt::Ref<Window_Crash> window = new Window_Crash(rt::String("report & <stack>\n"));
  window->TextArea1().setText(rt::String("what I did"));
  window->Show();
  bool loopWentOn = false, stillShown = false;
  QTimer::singleShot(0, [&] {
    window->PushButton1().Push();
    QTimer::singleShot(100, [&] {
      loopWentOn = true;
      stillShown = window->Visible();
      app.Quit();
    });
  });
  EXPECT_EQ(app.exec(), 0);
  EXPECT_TRUE(loopWentOn) << "the application quit although nothing took the report";
  EXPECT_TRUE(stillShown);
  EXPECT_EQ(window->TextArea2().Text(), rt::String("report & <stack>\n"));
  EXPECT_EQ(window->TextArea1().Text(), rt::String("what I did"));
  ASSERT_EQ(script.records().size(), 1u);
  EXPECT_EQ(script.records()[0].message, rt::String("No mail program could be started."));
  window->Close();
}

}  // namespace
