// The alert window: its fixed layout, which buttons show, and how Globals.Alert opens it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMainWindow>

#include "previews/AlertOpener.h"
#include "previews/Globals.h"
#include "runtime/ui/ModalScript.h"
#include "runtime/ui/tests/support/TestQtApplication.h"
#include "windows/AlertWindowOpener.h"
#include "windows/Window_Alert.h"

namespace {

class AlertWindowTest : public ::testing::Test {
 protected:
  AlertWindowTest() { testQtApplication(); }
};

struct Place {
  const char* name;
  const rt::Control* control;
  int left, top, width, height;
};

TEST_F(AlertWindowTest, LaysItsControlsOutAsDesigned) {
  auto alert = rt::New<Window_Alert>("Main", "Sub", "Brodelle Alert", true);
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

TEST_F(AlertWindowTest, EitherButtonClosesTheWindow) {
  for (const bool cancel : {false, true}) {
    auto alert = rt::New<Window_Alert>("m", "s", "t", true);
    int closed = 0;
    alert->CloseEvent.attach([&closed] { ++closed; });
    alert->Show();
    (cancel ? alert->button_Cancel() : alert->button_OK())->Push();
    EXPECT_EQ(closed, 1) << (cancel ? "Cancel" : "OK");
    EXPECT_FALSE(alert->Visible());
  }
}

TEST_F(AlertWindowTest, GlobalsAlertGoesThroughTheInstalledWindow) {
  AlertWindowOpener::installShared();
  rt::ModalScript script;
  Globals::Alert("File Preview Error", "Explanation", nullptr);
  ASSERT_EQ(script.records().size(), 1u);
  const rt::ModalRecord& r = script.records()[0];
  EXPECT_EQ(r.title, "Brodelle Alert");
  EXPECT_EQ(r.message, "File Preview Error");
  EXPECT_EQ(r.explanation, "Explanation");
  ASSERT_EQ(r.buttons.size(), 1u) << "Cancel hidden";
  EXPECT_EQ(r.buttons[0], "OK");
  AlertOpener::install(nullptr);
}

}  // namespace
