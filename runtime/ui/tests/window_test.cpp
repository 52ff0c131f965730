#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QToolBar>
#include <string>

#include "runtime/ui/MenuBar.h"
#include "runtime/ui/Window.h"
#include "runtime/ui/tests/support/TestQtApplication.h"

namespace {

class WindowTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { testQtApplication(); }

  WindowTest() {
    window->Open.attach([this] { log += "open;"; });
    window->CloseEvent.attach([this] { log += "close;"; });
    window->Activate.attach([this] { log += "activate;"; });
    window->Deactivate.attach([this] { log += "deactivate;"; });
  }

  rt::Ref<rt::Window> window = new rt::Window;
  std::string log;
};

TEST_F(WindowTest, SizesAreThoseOfTheContentArea) {
  auto bar = rt::New<rt::MenuBar>();
  auto menu = rt::New<rt::MenuItem>();
  menu->setText("File");
  bar->Append(menu);
  window->setMenuBar(bar);  // below the menu bar, set before the window shows
  window->setTitle("Brodelle");
  window->setWidth(400);
  window->setHeight(300);
  window->Show();
  EXPECT_EQ(window->Title(), rt::String("Brodelle"));
  EXPECT_EQ(window->Width(), 400);
  EXPECT_EQ(window->Height(), 300);
  EXPECT_EQ(window->content()->size(), QSize(400, 300));
}

// The menu bar and the toolbar come on top of the limits: at its smallest and largest the
// content area is exactly as large as they say.
TEST_F(WindowTest, LimitsAreThoseOfTheContentArea) {
  auto bar = rt::New<rt::MenuBar>();
  auto menu = rt::New<rt::MenuItem>();
  menu->setText("File");
  menu->Append(rt::New<rt::MenuItem>());
  bar->Append(menu);
  window->setMenuBar(bar);
  window->mainWindow()->addToolBar("Tools")->addAction("Find");
  window->setMinWidth(200);
  window->setMinHeight(220);
  window->setMaxWidth(500);
  window->setMaxHeight(520);
  window->Show();
  window->mainWindow()->resize(10, 10);
  EXPECT_EQ(window->Width(), 200);
  EXPECT_EQ(window->Height(), 220);
  window->mainWindow()->resize(5000, 5000);
  EXPECT_EQ(window->Width(), 500);
  EXPECT_EQ(window->Height(), 520);
  EXPECT_EQ(window->MinHeight(), 220);
  EXPECT_EQ(window->MaxHeight(), 520);
}

// A window larger than its screen's free room opens within it, its frame's room left aside (the
// browser's first size on a laptop at 150 %); one that fits keeps its size (above).
TEST_F(WindowTest, AWindowLargerThanItsScreenOpensWithinIt) {
  const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
  window->setMinWidth(100);
  window->setMinHeight(100);
  window->setWidth(room.width() + 300);
  window->setHeight(room.height() + 200);
  window->Show();
  EXPECT_LT(window->mainWindow()->width(), room.width());
  EXPECT_LT(window->mainWindow()->height(), room.height());
  EXPECT_GT(window->Width(), room.width() / 2);
  // No smaller than its minimum, whatever the screen.
  rt::Ref<rt::Window> tall = new rt::Window;
  tall->setMinHeight(room.height() + 50);
  tall->setHeight(room.height() + 100);
  tall->Show();
  EXPECT_EQ(tall->Height(), room.height() + 50);
  tall->Close();
}

TEST_F(WindowTest, OpensOnceAndClosesOnce) {
  window->Show();
  window->Hide();
  window->Show();
  window->Close();
  window->Close();
  EXPECT_EQ(log.find("open;"), 0u);
  EXPECT_EQ(log.find("open;", 1), std::string::npos);
  EXPECT_NE(log.find("close;"), std::string::npos);
  EXPECT_EQ(log.find("close;", log.find("close;") + 1), std::string::npos);
}

TEST_F(WindowTest, ActivationNoticesBecomeEvents) {
  window->Show();
  log.clear();
  QEvent activate(QEvent::WindowActivate), deactivate(QEvent::WindowDeactivate);
  QCoreApplication::sendEvent(window->mainWindow(), &deactivate);
  QCoreApplication::sendEvent(window->mainWindow(), &activate);
  EXPECT_EQ(log, "deactivate;activate;");
}

}  // namespace
