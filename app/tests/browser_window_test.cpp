// The main window as the user drives it: designs dropped, opened and chosen, the toolbar and
// the Edit menu following the selection and the application's activation, and the commands
// going out to the real trash script, the desktop's file manager and the default editor.
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <array>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "DropFiles.h"
#include "app/MenuBar1.h"
#include "app/Window_Preview.h"
#include "platform/corefoundation/tests/support/PrivateDesktop.h"
#include "previews/EngineRenderer.h"
#include "previews/EventBus.h"
#include "previews/FT_Embroidery.h"
#include "previews/Globals.h"
#include "previews/ThreadPoolManager.h"
#include "previews/tests/support/RenderHold.h"
#include "resources/tests/support/FakeFileManager.h"
#include "runtime/core/Bundle.h"
#include "runtime/threads/ManualClock.h"
#include "runtime/threads/Scheduler.h"
#include "runtime/threads/tests/support/HangBound.h"
#include "runtime/threads/tests/support/LoopUntil.h"
#include "runtime/ui/ModalScript.h"
#include "runtime/ui/tests/support/TestQtApplication.h"
#include "support/EngineFixture.h"
#include "support/TestApp.h"
#include "windows/AlertWindowOpener.h"

namespace fs = std::filesystem;

namespace {

using privatedesktop::kDesignType;
using privatedesktop::kRecorderID;
using privatedesktop::write;

// A private desktop, made before GLib first reads the XDG folders: the design type, and a
// recorder application, the default for it, that writes down the arguments it was started
// with. The trash script moves files into its data folder's trash.
class Desktop : public testing::Environment {
 public:
  void SetUp() override {
    gchar* made = g_dir_make_tmp("window-XXXXXX", nullptr);
    root = fs::path(made);
    g_free(made);
    const fs::path data = privatedesktop::useFoldersIn(root);
    privatedesktop::installDesignType(data);
    const fs::path recorder = root / "recorder.sh";
    write(recorder, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > " +
                        (root / "record.tmp").string() + "\nmv " + (root / "record.tmp").string() +
                        " " + record().string() + "\n");
    fs::permissions(recorder, fs::perms::owner_all);
    privatedesktop::installDefaultApp(data, recorder.string());
  }
  void TearDown() override { fs::remove_all(root); }

  static fs::path record() { return root / "record"; }
  static fs::path trash() { return root / "data/Trash"; }
  static inline fs::path root;
};

const auto* const desktop = testing::AddGlobalTestEnvironment(new Desktop);

// The main window over the real engine, with the bundle's scripts and a virtual clock.
class BrowserWindowTest : public EngineFixture {
 protected:
  BrowserWindowTest() {
    FT_Embroidery::_Initialize();
    Globals::StopThreads = false;
    AlertWindowOpener::installShared();
    rt::Bundle::setExecutableFile(fs::path(BRODELLE_BUNDLE) / "bin/brodelle");
    window_ = Window_Preview::Instance();
    grid_ = window_->PreviewControl1;
  }
  ~BrowserWindowTest() override {
    BrowserAdding::setFolderChooser(nullptr);
    window_->Close();
    window_ = nullptr;
    grid_ = nullptr;
    Window_Preview::Release();
    MenuBar1::Release();
    Globals::Inspected()->Clear();
    QCoreApplication::processEvents();
    ThreadPoolManager::forgetInstance();
    rt::Bundle::setExecutableFile(std::nullopt);
    AlertOpener::install(nullptr);
    fs::remove_all(Desktop::trash());
  }

  void runScanners() { scheduler_.advance(std::chrono::seconds(30)); }
  // What comes in is looked at by a scanner on the pool: each lets it finish.
  void drop(const std::vector<std::string>& paths) {
    dropFiles(*grid_, paths);
    runScanners();
  }
  void open(const std::string& path) {
    Event_Bus::Ebus()->publish("AppOpenDocument", rt::Variant(rt::New<rt::FolderItem>(path)));
    runScanners();
  }
  // Lets Reveal and Trash wait for their script to its end, and what they posted after it.
  void finishCommands() {
    // A script's end reaches the waiting thread through the event loop.
    ASSERT_TRUE(loopUntil([&] {
      scheduler_.advance(std::chrono::milliseconds(5));
      return !window_->commands().Busy();
    })) << "a command never ended";
    QCoreApplication::sendPostedEvents();
  }
  // Lets the look-up of the selected design's application end, and its answer arrive.
  void settleLaunch() {
    ASSERT_TRUE(loopUntil([&] {
      scheduler_.advance(std::chrono::milliseconds(5));
      return !window_->selection().LookingUp();
    })) << "a look-up never ended";
    QCoreApplication::sendPostedEvents();
  }
  void click(const rt::Ref<rt::ToolButton>& item) { item->action()->trigger(); }
  // Selects the tile at the index (-1: none), as the grid reports a press and a selection.
  void select(int index) {
    grid_->canvas().setSelectedIndex(index);
    reportSelection();
  }
  void selectAll() {
    grid_->SelectAll();
    reportSelection();
  }
  void reportSelection() {
    window_->PreviewControl1_ObjectClicked(grid_->SelectedItem());
    window_->PreviewControl1_SelectionChanged(grid_->SelectionCount());
  }
  std::string title() const { return window_->Title().toStdString(); }

  QApplication& qt_ = testQtApplication();
  TestApp app_;
  rt::ManualClock clock_;
  // Made by a test that draws off the GUI thread; it outlives the threads waiting on it.
  std::optional<EngineRenderer> renderer_;
  rt::Scheduler scheduler_{clock_};
  rt::Ref<Window_Preview> window_;
  rt::Ref<PreviewControl> grid_;
};

TEST_F(BrowserWindowTest, DropsOpenedDocumentsAndTheFolderChooserAddEachFileOnce) {
  EXPECT_EQ(title(), "Brodelle");
  const std::string a = star("in/a.dst"), b = star("in/b.dst");
  star("in/folder/c.dst");
  star("in/chosen/d.dst");
  drop({a, tree_.write("in/notes.txt", "no design"), b});
  EXPECT_EQ(grid_->ObjectCount(), 2);
  EXPECT_EQ(title(), "Brodelle (2 items)");
  open(a);
  open(tree_.path("in/folder"));
  runScanners();
  EXPECT_EQ(grid_->ObjectCount(), 3);
  int asked = 0;
  BrowserAdding::setFolderChooser([&](QWidget* parent) {
    ++asked;
    EXPECT_EQ(parent, window_->mainWindow()) << "the chooser is a sheet of the window";
    return rt::New<rt::FolderItem>(tree_.path("in"));
  });
  click(window_->Toolbar_Preview1->T_Find);
  runScanners();
  EXPECT_EQ(grid_->ObjectCount(), 4) << "the whole tree, each file once";
  EXPECT_TRUE(window_->menuHandlers().handle("FileOpenFolder"));
  runScanners();
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(grid_->ObjectCount(), 4);
  EXPECT_EQ(title(), "Brodelle (4 items)");
}

TEST_F(BrowserWindowTest, TheTitleCountsOneItemInTheSingular) {
  open(star("single/a.dst"));
  EXPECT_EQ(title(), "Brodelle (1 item)");
}

TEST_F(BrowserWindowTest, TheWindowCannotBeMovedWhileThePointerIsOverTheSlider) {
  QWidget* slider = window_->TexturedSlider1->widget();
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), slider->mapToGlobal(QPointF(5, 5)));
  QApplication::sendEvent(slider, &enter);
  EXPECT_FALSE(window_->Movable());
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(slider, &leave);
  EXPECT_TRUE(window_->Movable());
}

// The tile size follows the knob as it is dragged, and the slider's range follows the grid.
TEST_F(BrowserWindowTest, TheSliderSetsTheTileSizeAndTheGridItsRange) {
  QWidget* track = window_->TexturedSlider1->SliderCanvas1()->widget();
  const auto mouse = [track](QEvent::Type type, int x) {
    QMouseEvent event(type, QPointF(x, 7), track->mapToGlobal(QPointF(x, 7)), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, {});
    QApplication::sendEvent(track, &event);
  };
  mouse(QEvent::MouseButtonPress, 10);
  mouse(QEvent::MouseMove, 10);
  EXPECT_EQ(grid_->GridSize(), window_->TexturedSlider1->Value());
  EXPECT_LT(grid_->GridSize(), 120);
  mouse(QEvent::MouseButtonRelease, 10);
  window_->setSize(700, 400);
  const PreviewCanvas& canvas = grid_->canvas();
  EXPECT_EQ(window_->TexturedSlider1->Maximum(),
            std::min(canvas.Width(), int(canvas.Height() / canvas.aspectRatio())));
}

// At the window's smallest the grid still holds a whole tile, and the selection stays in view
// as the arrow keys move it and as the tile size changes.
TEST_F(BrowserWindowTest, AtItsSmallestTheGridHoldsATileAndShowsTheSelection) {
  for (int i = 0; i < 12; ++i) open(star("small/d" + std::to_string(i) + ".dst"));
  window_->setSize(10, 10);  // the window holds its minimum
  window_->setSize(10, 10);  // the grid's own minimum, now that it has laid out again
  PreviewCanvas& canvas = grid_->canvas();
  EXPECT_EQ(window_->Height(), canvas.previewHeight() + 24);
  ASSERT_GE(canvas.Height(), canvas.previewHeight());
  const auto inView = [&canvas] {
    const int top = canvas.selectedIndex() / canvas.tilesPerRow() * canvas.previewHeight();
    return top >= canvas.scrollValue() &&
           top + canvas.previewHeight() <= canvas.scrollValue() + canvas.Height();
  };
  select(0);
  for (int step = 1; step <= 4; ++step) {
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(canvas.widget(), &down);
    EXPECT_EQ(canvas.selectedIndex(), step * canvas.tilesPerRow()) << step;
    EXPECT_TRUE(inView()) << step;
  }
  for (const int size : {64, 120, 176}) {
    window_->TexturedSlider1_ValueChanged(float(size));
    EXPECT_TRUE(inView()) << size;
  }
}

// Toolbar items by position: Find, Inspect, Reveal, Launch, Save Preview, Trash.
using Toolbar = std::array<bool, 6>;
Toolbar toolbarOf(const Toolbar_Preview& bar) {
  Toolbar on{};
  const int positions[] = {0, 2, 3, 4, 5, 7};
  for (int k = 0; k < 6; ++k) on[k] = bar.Item(positions[k])->Enabled();
  return on;
}

// Edit items: Save Preview, Inspect, Trash, Reveal, Launch, Select all; then the save text.
struct Menus {
  std::array<bool, 6> on;
  std::string saveText;
  bool operator==(const Menus&) const = default;
};
Menus menusOf(const MenuBar1& bar) {
  Menus m{};
  const char* names[] = {"EditSetPreview", "editInspect", "EditTrash",
                         "EditReveal",     "EditLaunch",  "EditSelectAll"};
  for (int k = 0; k < 6; ++k) m.on[k] = bar.Find(names[k])->Enabled();
  m.saveText = bar.Find("EditSetPreview")->Text().toStdString();
  return m;
}

TEST_F(BrowserWindowTest, TheToolbarAndTheEditMenuFollowTheSelection) {
  open(star("sel/a.dst"));
  open(star("sel/b.dst"));
  const std::string one = "Save Preview Icon", many = "Save Preview Icons";
  struct Row {
    const char* selection;
    std::function<void()> make;
    Toolbar toolbar;
    Menus menus;
  };
  const Row rows[] = {
      {"none of 2", [&] { select(-1); }, {1, 0, 0, 0, 0, 0}, {{0, 0, 0, 0, 0, 1}, one}},
      {"1 of 2", [&] { select(1); }, {1, 1, 1, 1, 1, 1}, {{1, 1, 1, 1, 1, 1}, one}},
      {"2 of 2", [&] { selectAll(); }, {1, 0, 0, 0, 1, 1}, {{1, 0, 1, 0, 0, 0}, many}},
      {"2 of 3", [&] { open(star("sel/c.dst")); }, {1, 0, 0, 0, 1, 1}, {{1, 0, 1, 0, 0, 1}, many}},
  };
  for (const Row& row : rows) {
    row.make();
    // The menu bar's own pass first, as before every use of the menus.
    MenuBar1::Instance()->EnableMenuItems();
    window_->Event_EnableMenuItems();
    EXPECT_EQ(toolbarOf(*window_->Toolbar_Preview1), row.toolbar) << row.selection;
    EXPECT_EQ(menusOf(*MenuBar1::Instance()), row.menus) << row.selection;
  }
}

TEST_F(BrowserWindowTest, WhenThisApplicationOpensTheFileLaunchIsOff) {
  const fs::path own = Desktop::root / "data/applications/org.brodelle.Brodelle.desktop";
  write(own, "[Desktop Entry]\nType=Application\nName=Brodelle\nExec=true %f\n");
  write(Desktop::root / "data/applications/mimeapps.list",
        "[Default Applications]\n" + std::string(kDesignType) + "=org.brodelle.Brodelle.desktop\n");
  open(star("own/a.dst"));
  select(0);
  settleLaunch();
  MenuBar1::Instance()->EnableMenuItems();
  window_->Event_EnableMenuItems();
  EXPECT_EQ(toolbarOf(*window_->Toolbar_Preview1), (Toolbar{1, 1, 1, 0, 1, 1}));
  EXPECT_FALSE(MenuBar1::Instance()->Find("EditLaunch")->Enabled());
  write(Desktop::root / "data/applications/mimeapps.list",
        "[Default Applications]\n" + std::string(kDesignType) + "=" + kRecorderID + "\n");
  fs::remove(own);
}

TEST_F(BrowserWindowTest, AnEditorsNameIsShownAsItStandsInTheLaunchCommand) {
  const fs::path entry = Desktop::root / "data/applications/stitch-and-sew.desktop";
  write(entry, "[Desktop Entry]\nType=Application\nName=Stitch & Sew\nExec=true %f\n");
  write(Desktop::root / "data/applications/mimeapps.list",
        "[Default Applications]\n" + std::string(kDesignType) + "=stitch-and-sew.desktop\n");
  open(star("amp/a.dst"));
  select(0);
  settleLaunch();
  window_->Event_EnableMenuItems();
  // What the menu shows, with shortcut marks taken out.
  EXPECT_EQ(MenuBar1::Instance()->Find("EditLaunch")->action()->iconText().toStdString(),
            "Launch with Stitch & Sew");
  write(Desktop::root / "data/applications/mimeapps.list",
        "[Default Applications]\n" + std::string(kDesignType) + "=" + kRecorderID + "\n");
  fs::remove(entry);
}

TEST_F(BrowserWindowTest, AClickShowsTheDesignAndTheEditorInTheLaunchCaption) {
  open(star("click/a.dst"));
  select(0);
  const auto p = grid_->SelectedItem().as<DST_Preview>();
  EXPECT_EQ(grid_->Label(), p->StatsInEnglish());
  window_->Event_EnableMenuItems();
  // The application is looked up off the GUI thread: the general caption until it is known.
  EXPECT_EQ(MenuBar1::Instance()->Find("EditLaunch")->Text().toStdString(),
            "Launch with External Editor");
  settleLaunch();
  window_->Event_EnableMenuItems();
  EXPECT_EQ(MenuBar1::Instance()->Find("EditLaunch")->Text().toStdString(), "Launch with Recorder");
  EXPECT_FALSE(window_->PreviewControl1_ObjectClicked(nullptr)) << "a rubber band may start";
  EXPECT_EQ(grid_->Label().toStdString(), "");
}

TEST_F(BrowserWindowTest, TheStatusLineFollowsTheRunningWorkEveryThreeQuartersOfASecond) {
  // At start nothing runs: the wheel is still, not spinning beside an empty status line. It stays
  // shown throughout, so the work's rhythm never shows or hides a widget under the pointer.
  const QWidget& wheel = *window_->ProgressWheel1->widget();
  EXPECT_FALSE(window_->ProgressWheel1->Turning());
  const struct {
    int scanners, icons;
    std::string text;
  } rows[] = {{1, 0, "Finding DST files\u2026"},
              {2, 1, "Finding DST files\u2026"},
              {0, 1, "Saving custom icons\u2026"},
              {0, 0, ""}};
  for (const auto& row : rows) {
    const rt::String before = window_->L_Msg->Text();
    Globals::ScannerThreadCount = row.scanners;
    Globals::IconThreadCount = row.icons;
    scheduler_.advance(std::chrono::milliseconds(740));
    EXPECT_EQ(window_->L_Msg->Text(), before) << "the workers never write the status themselves";
    scheduler_.advance(std::chrono::milliseconds(10));
    EXPECT_EQ(window_->L_Msg->Text().toStdString(), row.text);
    EXPECT_EQ(window_->ProgressWheel1->Turning(), !row.text.empty()) << row.text;
    EXPECT_TRUE(wheel.isVisibleTo(wheel.window())) << row.text;
  }
}

TEST_F(BrowserWindowTest, ClosingTheWindowStopsTheWorkersAndTakesNoMoreDocuments) {
  open(star("close/a.dst"));
  window_->Close();
  EXPECT_TRUE(Globals::StopThreads);
  open(star("close/b.dst"));
  EXPECT_EQ(grid_->ObjectCount(), 1);
  Globals::StopThreads = false;
}

TEST_F(BrowserWindowTest, TheLabelDescribesWhatIsSelected) {
  open(star("label/a.dst"));
  open(star("label/damaged.dst", {{kStitches, 7, "0"}}));
  open(star("label/c.dst"));
  select(0);
  EXPECT_EQ(grid_->Label(), grid_->SelectedItem().as<DST_Preview>()->StatsInEnglish());
  select(1);
  ASSERT_FALSE(grid_->SelectedItem().as<DST_Preview>()->isKosher());
  EXPECT_EQ(grid_->Label().toStdString(), "") << "a damaged design has no statistics";
  select(2);
  EXPECT_TRUE(window_->menuHandlers().handle("EditSelectAll"));
  EXPECT_EQ(grid_->SelectionCount(), 3);
  EXPECT_EQ(grid_->Label().toStdString(), "") << "no one design's statistics for three";
}

// A design replaced in place: once its tile is drawn anew from the file, the label of the
// selected tile tells of the design the tile shows, not of the one it replaced.
TEST_F(BrowserWindowTest, TheLabelFollowsTheSelectedDesignReadAnew) {
  const std::string path = star("anew/rose.dst", {{kLabel, 16, "Rose"}});
  open(path);
  select(0);
  ASSERT_NE(grid_->Label().toStdString().find("\"\u2068Rose\u2069\""), std::string::npos);
  star("anew/rose.dst", {{kLabel, 16, "Tulip"}});
  grid_->canvas().objects[0]->dropPicture();
  grid_->Update(true);
  ASSERT_TRUE(loopUntil([&] {
    scheduler_.advance(std::chrono::milliseconds(20));
    QCoreApplication::sendPostedEvents();
    return grid_->canvas().objects[0]->hasPicture() && !grid_->Previewing();
  })) << "the tile was never drawn anew";
  EXPECT_NE(grid_->Label().toStdString().find("\"\u2068Tulip\u2069\""), std::string::npos)
      << grid_->Label().toStdString();
  EXPECT_EQ(grid_->Label(), grid_->SelectedItem().as<DST_Preview>()->StatsInEnglish());
}

TEST_F(BrowserWindowTest, TilesRemovedWithTheDeleteKeyLeaveNothingDescribedOrEnabled) {
  open(star("delete/a.dst"));
  open(star("delete/b.dst"));
  select(0);
  ASSERT_NE(grid_->Label().toStdString(), "");
  rt::ModalScript script;
  script.answer("Yes");
  QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
  grid_->canvas().keyPress(del);
  ASSERT_EQ(script.records().size(), 1u);
  EXPECT_EQ(grid_->ObjectCount(), 1);
  EXPECT_EQ(title(), "Brodelle (1 item)");
  EXPECT_EQ(grid_->Label().toStdString(), "");
  EXPECT_EQ(toolbarOf(*window_->Toolbar_Preview1), (Toolbar{1, 0, 0, 0, 0, 0}));
}

TEST_F(BrowserWindowTest, LeavingTheApplicationTurnsTheToolbarOffAndComingBackRestoresIt) {
  open(star("act/a.dst"));
  select(0);
  Event_Bus::Ebus()->publish("AppDeactivate", rt::Variant());
  EXPECT_EQ(toolbarOf(*window_->Toolbar_Preview1), (Toolbar{0, 0, 0, 0, 0, 0}));
  Event_Bus::Ebus()->publish("AppActivate", rt::Variant());
  EXPECT_EQ(toolbarOf(*window_->Toolbar_Preview1), (Toolbar{1, 1, 1, 1, 1, 1}));
  select(-1);
  Event_Bus::Ebus()->publish("AppActivate", rt::Variant());
  window_->Event_EnableMenuItems();
  EXPECT_EQ(MenuBar1::Instance()->Find("EditLaunch")->Text().toStdString(),
            "Launch with External Editor");
}

TEST_F(BrowserWindowTest, TrashFromTheToolbarMovesOnlyTheSelectedFiles) {
  const std::string a = star("trash/a.dst"), b = star("trash/b.dst"), c = star("trash/c.dst");
  open(a);
  open(c);
  selectAll();
  open(b);
  rt::ModalScript script;
  script.answer("Yes");
  click(window_->Toolbar_Preview1->T_Trash);
  finishCommands();
  ASSERT_EQ(script.records().size(), 1u);
  for (const auto& name : {"a.dst", "c.dst"}) {
    EXPECT_TRUE(fs::exists(Desktop::trash() / "files" / name)) << name;
    EXPECT_TRUE(fs::exists(Desktop::trash() / "info" / (std::string(name) + ".trashinfo")));
  }
  EXPECT_FALSE(fs::exists(a));
  EXPECT_TRUE(fs::exists(b));
  EXPECT_EQ(grid_->ObjectCount(), 1);
  EXPECT_EQ(title(), "Brodelle (1 item)");
  EXPECT_EQ(toolbarOf(*window_->Toolbar_Preview1), (Toolbar{1, 0, 0, 0, 0, 0}));
}

TEST_F(BrowserWindowTest, LaunchStartsTheDefaultApplicationWithTheFileAsItsArgument) {
  const std::string a = star("launch/with space 'and' $(quotes).dst");
  open(a);
  select(0);
  fs::remove(Desktop::record());
  click(window_->Toolbar_Preview1->T_Launch);
  finishCommands();
  // The editor is another process: wait for its record, with a bound.
  QElapsedTimer waited;
  waited.start();
  while (!fs::exists(Desktop::record()) && waited.elapsed() < hangBoundMs) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  std::ifstream record(Desktop::record());
  std::string line, lines;
  while (std::getline(record, line)) lines += line + "\n";
  EXPECT_EQ(lines, a + "\n");
}

// Runs this test again on a private session bus, and expects it to pass there.
void runOnPrivateBus() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string filter =
      std::string("--gtest_filter=") + info->test_suite_name() + "." + info->name();
  std::string self = fs::read_symlink("/proc/self/exe").native();
  std::string launcher = "dbus-run-session", separator = "--";
  char* argv[] = {launcher.data(), separator.data(), self.data(), filter.data(), nullptr};
  setenv("BRODELLE_PRIVATE_BUS", "1", 1);
  gchar* output = nullptr;
  gint status = 0;
  const bool ran = g_spawn_sync(nullptr, argv, nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr,
                                &output, nullptr, &status, nullptr);
  unsetenv("BRODELLE_PRIVATE_BUS");
  ASSERT_TRUE(ran);
  EXPECT_TRUE(g_spawn_check_wait_status(status, nullptr)) << output;
  g_free(output);
}

TEST_F(BrowserWindowTest, RevealAsksTheFileManagerToShowTheOneSelectedFile) {
  if (!std::getenv("BRODELLE_PRIVATE_BUS")) return runOnPrivateBus();
  FakeFileManager manager;
  ASSERT_TRUE(manager.owned());
  const std::string a = star("reveal/a b.dst");
  open(a);
  open(star("reveal/other.dst"));
  select(0);
  window_->menuHandlers().handle("EditReveal");
  finishCommands();
  const auto shown = manager.shown();
  ASSERT_EQ(shown.size(), 1u);
  gchar* path = g_filename_from_uri(shown[0].c_str(), nullptr, nullptr);
  EXPECT_EQ(std::string(path ? path : ""), a);
  g_free(path);
}

// A command waiting on its file (on a share that does not answer) turns the progress wheel,
// with no text, at the status line's next look; once it is over the wheel stops.
TEST_F(BrowserWindowTest, ACommandWaitingOnItsFileTurnsTheWheel) {
  const std::string a = star("wheel/a.dst");
  open(a);
  select(0);
  settleLaunch();
  EngineRenderer& renderer = renderer_.emplace();
  RenderHold hold(renderer.files(), FileJobs::Kind::commands, a);
  ASSERT_TRUE(loopUntil([&] {
    scheduler_.advance(std::chrono::milliseconds(5));
    return hold.holding();
  }));
  window_->menuHandlers().handle("editInspect");
  scheduler_.advance(std::chrono::milliseconds(750));
  EXPECT_TRUE(window_->ProgressWheel1->Turning());
  EXPECT_EQ(window_->L_Msg->Text().toStdString(), "");
  hold.release();
  finishCommands();
  scheduler_.advance(std::chrono::milliseconds(750));
  EXPECT_FALSE(window_->ProgressWheel1->Turning());
  const auto inspectors = Globals::Inspected()->Values();
  for (const auto& inspector : *inspectors) inspector.ObjectValue().as<rt::Window>()->Close();
  ASSERT_TRUE(loopUntil([&] {
    scheduler_.advance(std::chrono::milliseconds(5));
    return hold.holder().State() == rt::Thread::NotRunning;
  }));
}

// Inspect, Reveal, Launch and Save Preview act while a drawing holds the render thread (a large
// Inspector picture): each looks at its file, and Launch for the file's application, on a thread
// of the commands' own.
TEST_F(BrowserWindowTest, EachCommandActsWhileADrawingHoldsTheRenderThread) {
  if (!std::getenv("BRODELLE_PRIVATE_BUS")) return runOnPrivateBus();
  FakeFileManager manager;
  ASSERT_TRUE(manager.owned());
  const std::string a = star("drawing/a.dst");
  open(a);
  select(0);
  settleLaunch();
  fs::remove(Desktop::record());
  EngineRenderer& renderer = renderer_.emplace();
  RenderHold hold(renderer);
  const auto until = [this](const std::function<bool()>& done) {
    return loopUntil([&] {
      scheduler_.advance(std::chrono::milliseconds(5));
      return done();
    });
  };
  ASSERT_TRUE(until([&] { return hold.holding(); }));

  window_->menuHandlers().handle("editInspect");
  EXPECT_TRUE(until([] { return Globals::Inspected()->Count() == 1; })) << "Inspect";
  window_->menuHandlers().handle("EditReveal");
  EXPECT_TRUE(until([&] { return manager.shown().size() == 1; })) << "Reveal";
  window_->menuHandlers().handle("EditLaunch");
  EXPECT_TRUE(until([] { return fs::exists(Desktop::record()); })) << "Launch";
  // The icon writer takes the design; its drawing waits for the render thread.
  window_->menuHandlers().handle("EditSetPreview");
  EXPECT_TRUE(until([] { return Globals::IconThreadCount == 1; })) << "Save Preview";

  const auto inspectors = Globals::Inspected()->Values();
  for (const auto& inspector : *inspectors) inspector.ObjectValue().as<rt::Window>()->Close();
  hold.release();
  EXPECT_TRUE(until([&] {
    return Globals::IconThreadCount == 0 && !window_->commands().Busy() &&
           hold.holder().State() == rt::Thread::NotRunning;
  }));
}

}  // namespace
