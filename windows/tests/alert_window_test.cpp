// The alert window: its fixed layout, which buttons show, and how Globals.Alert opens it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <filesystem>
#include <string>

#include "previews/AlertOpener.h"
#include "previews/BundleResources.h"
#include "previews/Globals.h"
#include "runtime/core/Bundle.h"
#include "runtime/core/Exceptions.h"
#include "runtime/threads/ManualClock.h"
#include "runtime/threads/Scheduler.h"
#include "runtime/threads/tests/support/FunctionThread.h"
#include "runtime/ui/ModalScript.h"
#include "runtime/ui/tests/support/Behind.h"
#include "runtime/ui/tests/support/TestQtApplication.h"
#include "windows/AlertWindowOpener.h"
#include "windows/Window_Alert.h"

namespace {

namespace fs = std::filesystem;

// The fixture only makes sure a Qt application exists before any window is built. Each test
// installs, and afterwards removes, any alert opener it needs.
class AlertWindowTest : public ::testing::Test {
 protected:
  AlertWindowTest() { testQtApplication(); }
};

// Each row holds one control's expected geometry, with the control's name so that SCOPED_TRACE
// tells which control failed.
struct Place {
  const char* name;
  const rt::Control* control;
  int left, top, width, height;
};

TEST_F(AlertWindowTest, LaysItsControlsOutAsDesigned) {
  auto alert = rt::New<Window_Alert>("Main", "Sub", "Brodelle Alert", true);
  // The window is built with Cancel shown, so Cancel's designed place is checked as well as OK's.
  const Place places[] = {
      {"Canvas1", alert->Canvas1().get(), 20, 14, 64, 64},
      {"label_Main", alert->label_Main().get(), 101, 16, 349, 20},
      {"button_OK", alert->button_OK().get(), 370, 88, 80, 20},
      {"button_Cancel", alert->button_Cancel().get(), 278, 88, 80, 20},
      {"label_Sub", alert->label_Sub().get(), 101, 46, 349, 30},
  };
  for (const Place& p : places) {
    SCOPED_TRACE(p.name);
    EXPECT_EQ(p.control->Left(), p.left);
    EXPECT_EQ(p.control->Top(), p.top);
    EXPECT_EQ(p.control->Width(), p.width);
    EXPECT_EQ(p.control->Height(), p.height);
  }
  EXPECT_EQ(alert->Width(), 470);
  EXPECT_EQ(alert->Height(), 128);
  EXPECT_FALSE(alert->Resizeable());
  EXPECT_FALSE(alert->mainWindow()->windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(alert->mainWindow()->windowFlags() & Qt::WindowMinimizeButtonHint);
}

TEST_F(AlertWindowTest, TheConstructorFillsTextsTitleAndButtons) {
  // Both values of showCancel are tried. Only Cancel's visibility may change, and OK must stay at
  // left 370.
  for (const bool showCancel : {false, true}) {
    SCOPED_TRACE(showCancel);
    auto alert =
        rt::New<Window_Alert>("File Preview Error", "Details.", "Brodelle Alert", showCancel);
    EXPECT_EQ(alert->label_Main()->Text(), "File Preview Error");
    EXPECT_TRUE(alert->label_Main()->Bold());
    EXPECT_FALSE(alert->label_Main()->Multiline());
    EXPECT_EQ(alert->label_Sub()->Text(), "Details.");
    EXPECT_TRUE(alert->label_Sub()->Multiline());
    EXPECT_EQ(alert->Title(), "Brodelle Alert");
    EXPECT_EQ(alert->button_OK()->Caption(), "OK");
    EXPECT_TRUE(alert->button_OK()->Default());
    EXPECT_FALSE(alert->button_Cancel()->Default());
    EXPECT_FALSE(alert->button_Cancel()->Cancel()) << "the escape key presses nothing";
    EXPECT_EQ(alert->button_Cancel()->Visible(), showCancel);
    EXPECT_EQ(alert->button_OK()->Left(), 370) << "OK keeps its place either way";
    EXPECT_FALSE(alert->Visible()) << "showing is the creator's business";
  }
}

// The caution icon over the window's background: clear pixels of the picture show the window.
TEST_F(AlertWindowTest, TheIconShowsTheWindowAroundIt) {
  // The executable is set beside the design file's grandparent folder, under bin/brodelle, so the
  // icon can be found relative to it. The setting is reset to nullopt at the end so later tests do
  // not see it.
  rt::Bundle::setExecutableFile(fs::path(ALERT_DESIGN_PATH).parent_path().parent_path() /
                                "bin/brodelle");
  auto alert = rt::New<Window_Alert>("m", "s", "t", false);
  alert->Show();
  const Behind behind(alert->content(), alert->Canvas1()->widget());
  const rt::Ref<rt::Picture> icon = AlertCautionIcon64();
  ASSERT_FALSE(icon.isNil());
  // The icon is compared where Canvas1 sits, at 20,14. Every clear pixel must leave the window's
  // background untouched and every opaque pixel must appear as drawn.
  const Behind::Shown shown =
      behind.picture(icon->toImage(), QPoint(20, 14), alert->content()->rect());
  EXPECT_GT(shown.clear, 0);
  EXPECT_EQ(shown.clearUntouched, shown.clear);
  EXPECT_EQ(shown.opaqueAsDrawn, shown.opaque);
  alert->Close();
  rt::Bundle::setExecutableFile(std::nullopt);
}

// A long explanation is shown whole: the window grows for it, within the screen, and the
// buttons stay at the bottom; a short one leaves the window as designed.
TEST_F(AlertWindowTest, TheWindowGrowsToShowTheWholeExplanation) {
  // Twelve path lines make the explanation taller than the label's designed 30 pixels. The third
  // case adds 40 newlines in front, so the window would outgrow the screen unless it is held to
  // it.
  std::string names = "These files stay where they are:\n";
  for (int i = 0; i < 12; ++i)
    names += "/home/someone/Designs/rose " + std::to_string(i) + ".dst\n";
  const int screen = QGuiApplication::primaryScreen()->availableGeometry().height();
  struct Case {
    std::string sub;
    bool grows;
  } cases[] = {{"Details.", false}, {names, true}, {std::string(40, '\n') + names, true}};
  for (const Case& c : cases) {
    auto alert = rt::New<Window_Alert>("Some files could not be moved to the trash.", c.sub,
                                       "Brodelle Alert", false);
    alert->Show();
    const rt::Ref<rt::Label> sub = alert->label_Sub();
    const int needed = sub->widget()->heightForWidth(sub->Width());
    EXPECT_EQ(alert->Height() > 128, c.grows);
    EXPECT_LE(alert->Height(), screen);
    // The label's whole height is demanded only when the window stayed clearly below the screen's
    // height. Near that limit the text may be cut.
    if (alert->Height() < screen - 100) {
      EXPECT_GE(sub->Height(), needed);
    }
    // The buttons keep the designed 40 pixels (128 minus 88) from the bottom edge, however tall
    // the window grows.
    EXPECT_EQ(alert->Height() - alert->button_OK()->Top(), 128 - 88);
    EXPECT_EQ(alert->Width(), 470);
    EXPECT_FALSE(alert->Resizeable());
    alert->Close();
  }
}

TEST_F(AlertWindowTest, EitherButtonClosesTheWindow) {
  for (const bool cancel : {false, true}) {
    auto alert = rt::New<Window_Alert>("m", "s", "t", true);
    int closed = 0;
    // The counter proves that each button fires CloseEvent exactly once and hides the window.
    alert->CloseEvent.attach([&closed] { ++closed; });
    alert->Show();
    (cancel ? alert->button_Cancel() : alert->button_OK())->Push();
    EXPECT_EQ(closed, 1) << (cancel ? "Cancel" : "OK");
    EXPECT_FALSE(alert->Visible());
  }
}

TEST_F(AlertWindowTest, GlobalsAlertGoesThroughTheInstalledWindow) {
  AlertWindowOpener::installShared();
  // The script takes in each modal dialog that would be shown, so the alert's title, texts and
  // buttons are read from its record.
  rt::ModalScript script;
  // A null owner gives an alert for the whole application. The title comes from the opener, not
  // from the caller.
  Globals::Alert("File Preview Error", "Explanation", nullptr);
  ASSERT_EQ(script.records().size(), 1u);
  const rt::ModalRecord& r = script.records()[0];
  EXPECT_EQ(r.title, "Brodelle Alert");
  EXPECT_EQ(r.message, "File Preview Error");
  EXPECT_EQ(r.explanation, "Explanation");
  ASSERT_EQ(r.buttons.size(), 1u) << "Cancel hidden";
  EXPECT_EQ(r.buttons[0], "OK");
  // Installing nullptr removes the shared opener again, so later tests start without one.
  AlertOpener::install(nullptr);
}

// The alert's modal loop runs on the main context only: a thread's alert raises, unshown.
TEST_F(AlertWindowTest, AnAlertFromAThreadIsRefused) {
  AlertWindowOpener::installShared();
  rt::ManualClock clock;
  // The manual clock and the scheduler drive the thread made by spawn, and runUntilIdle runs it
  // until it ends.
  rt::Scheduler scheduler(clock);
  rt::ModalScript script;
  bool refused = false;
  rt::Ref<Body> thread = spawn([&] {
    try {
      Globals::Alert("From a thread", "", nullptr);
    } catch (const rt::RuntimeException&) {
      refused = true;
    }
  });
  scheduler.runUntilIdle();
  EXPECT_TRUE(refused);
  EXPECT_TRUE(script.records().empty());
  // The same call from the main context is recorded, which shows that the refusal above depends
  // only on the calling thread.
  Globals::Alert("From the main context", "", nullptr);
  EXPECT_EQ(script.records().size(), 1u);
  AlertOpener::install(nullptr);
}

}  // namespace
