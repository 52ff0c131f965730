// What every window of the application shares: the application's menu bar and its shortcuts,
// the title bar's buttons, and controls that show the window wherever they draw nothing.
#include <gtest/gtest.h>

#include <QMainWindow>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <vector>

#include "os/display/CGDisplay.h"
#include "previews/BundleResources.h"
#include "previews/DST_Preview.h"
#include "previews/Globals.h"
#include "runtime/core/Bundle.h"
#include "runtime/threads/tests/support/HangBound.h"
#include "runtime/ui/Application.h"
#include "runtime/ui/QuitMenuItem.h"
#include "runtime/ui/tests/support/BecomesActive.h"
#include "runtime/ui/tests/support/Behind.h"
#include "support/EngineFixture.h"
#include "support/TestApp.h"
#include "windows/Window_About.h"
#include "windows/Window_Crash.h"
#include "windows/Window_Picture.h"
#include "windows/ZoomButton.h"

namespace {

namespace fs = std::filesystem;

int argc = 1;
char name[] = "windows_window_chrome_test";
char* argv[] = {name, nullptr};

// The application with a File menu holding Quit, and the real engine for the Inspector.
class WindowChrome : public EngineFixture {
 protected:
  static void SetUpTestSuite() {
    app = new rt::Application(argc, argv);
    rt::Bundle::setExecutableFile(fs::path(ALERT_DESIGN_PATH).parent_path().parent_path() /
                                  "bin/brodelle");
  }

  WindowChrome() {
    os::setDisplaySource([] { return os::DisplayInfo{1200, 800, 300, 200}; });
    auto file = rt::New<rt::MenuItem>();
    file->setName("FileMenu");
    file->setText("File");
    auto quit = rt::New<rt::QuitMenuItem>();
    quit->setName("FileQuit");
    quit->setText("Quit");
    quit->setKeyboardShortcut("Cmd+Q");
    file->Append(quit);
    bar->Append(file);
    app->setMenuBar(bar);
  }
  ~WindowChrome() override {
    app->setMenuBar(nullptr);
    Globals::Inspected()->Clear();
    os::setDisplaySource({});
  }

  rt::Ref<Window_Picture> inspector() { return Window_Picture::Create(design_); }

  static inline rt::Application* app = nullptr;
  TestApp services_;
  rt::Ref<rt::MenuBar> bar = rt::New<rt::MenuBar>();
  rt::Ref<DST_Preview> design_ = rt::New<DST_Preview>(rt::New<rt::FolderItem>(star("rose.dst")));
};

struct Kind {
  const char* name;
  std::function<rt::Ref<CocoaWindow>()> make;
};

TEST_F(WindowChrome, QuitsByItsShortcutWhicheverWindowIsInFront) {
  const Kind kinds[] = {
      {"Inspector", [this] { return rt::Ref<CocoaWindow>(inspector()); }},
      {"About", [] { return rt::Ref<CocoaWindow>(new Window_About); }},
      {"crash report", [] { return rt::Ref<CocoaWindow>(new Window_Crash("r")); }},
  };
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.name);
    rt::Ref<CocoaWindow> window = kind.make();
    EXPECT_EQ(window->MenuBar(), bar);
    ASSERT_NE(window->mainWindow()->menuWidget(), nullptr);
    bool timedOut = false;
    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, [&] {
      timedOut = true;
      app->Quit();
    });
    giveUp.start(hangBound);
    QTimer::singleShot(0, [&] {
      window->Show();
      window->mainWindow()->activateWindow();
      EXPECT_TRUE(becomesActive(window->mainWindow()));
      QTest::keyClick(window->mainWindow(), Qt::Key_Q, Qt::ControlModifier);
    });
    EXPECT_EQ(app->exec(), 0);
    EXPECT_FALSE(timedOut);
    EXPECT_FALSE(window->Visible());
    window->Close();
  }
}

TEST_F(WindowChrome, AboutAndTheCrashReportHaveNoMaximiseButton) {
  const Kind kinds[] = {
      {"About", [] { return rt::Ref<CocoaWindow>(new Window_About); }},
      {"crash report", [] { return rt::Ref<CocoaWindow>(new Window_Crash("r")); }},
  };
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.name);
    rt::Ref<CocoaWindow> window = kind.make();
    const Qt::WindowFlags flags = window->mainWindow()->windowFlags();
    EXPECT_TRUE(flags & Qt::CustomizeWindowHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
  }
}

// The icon strip shows the right part of the large icon, and the window wherever the icon is
// clear; the Inspector's separator is a line with the bottom bar on either side.
TEST_F(WindowChrome, CanvasesShowTheWindowWhereTheyDrawNothing) {
  rt::Ref<Window_About> about = new Window_About;
  about->Show();
  const rt::Ref<rt::Picture> icon = Icon3();
  ASSERT_FALSE(icon.isNil());
  const Behind strip(about->content(), about->Canvas1().widget());
  // The strip left of its separator and above the bottom bar.
  const Behind::Shown shown =
      strip.picture(icon->toImage(), QPoint(-255, -23), QRect(0, 0, 254, 464));
  EXPECT_GT(shown.clear, 0);
  EXPECT_EQ(shown.clearUntouched, shown.clear);
  EXPECT_GT(shown.opaque, 1000) << "the icon shows in the strip";
  EXPECT_EQ(shown.opaqueAsDrawn, shown.opaque);
  about->Close();

  rt::Ref<Window_Picture> window = inspector();
  window->Show();
  QWidget* line = window->Separator1()->widget();
  const Behind separator(window->content(), line);
  const int x = window->Width() / 2, top = line->y();
  EXPECT_TRUE(separator.untouched(QPoint(x, top)));
  EXPECT_FALSE(separator.untouched(QPoint(x, top + 1)));
  EXPECT_TRUE(separator.untouched(QPoint(x, top + 2)));
  EXPECT_TRUE(separator.untouched(QPoint(x, top + 3)));
  window->Close();
}

// The zoom button as the view places it: its caption, beside the pop-up arrow, is never cut.
TEST_F(WindowChrome, TheZoomButtonShowsEveryCaptionWhole) {
  rt::Ref<rt::Window> window = new rt::Window(200, 100);
  auto button = rt::New<ZoomButton>();
  button->setBounds(-7, 50, 72, 13);
  window->addControl(button);
  window->Show();
  for (const char* caption : {"25%", "100%", "800%", "Fit Width", "Scale to fit"}) {
    SCOPED_TRACE(caption);
    button->setCaption(caption);
    const QImage shown = button->widget()->grab().toImage();
    // Columns with dark pixels, away from the bevel's edges.
    std::vector<bool> ink(shown.width(), false);
    for (int x = 1; x < shown.width() - 1; ++x)
      for (int y = 3; y < shown.height() - 3; ++y)
        ink[x] = ink[x] || shown.pixelColor(x, y).lightness() < 90;
    // From the right: the arrow, then a clear gap, then the caption's last letter.
    int x = shown.width() - 2;
    while (x > 7 && !ink[x]) --x;
    const int arrowRight = x;
    while (x > 7 && ink[x]) --x;
    const int gap = x;
    while (x > 7 && !ink[x]) --x;
    EXPECT_GT(arrowRight, 60);
    EXPECT_GE(gap - x, 2) << "the caption runs into the arrow";
    EXPECT_GT(x, 7 + 8) << "a caption shows";
    int first = 1;
    while (first < shown.width() && !ink[first]) ++first;
    EXPECT_GE(first, 7) << "the caption starts where the view shows the button";
  }
  window->Close();
}

}  // namespace
