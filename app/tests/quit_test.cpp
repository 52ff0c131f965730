// Quitting while background work runs: the whole program, in a process of its own, quits in the
// middle of a folder scan and in the middle of saving preview icons (of a selection, and of one
// design), by each of the user's ways out; and a process ended from inside its event loop leaves
// the render thread what it draws with. The process must end with exit code 0 and without a
// sanitizer report, its static state included.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QMainWindow>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "WatchStarter.h"
#include "app/BrowserCommands.h"
#include "app/EnginePlugin.h"
#include "app/MenuBar1.h"
#include "app/Startup.h"
#include "app/Window_Preview.h"
#include "previews/EM_File.h"
#include "previews/EngineRenderer.h"
#include "previews/EventBus.h"
#include "previews/Globals.h"
#include "runtime/core/Bundle.h"
#include "runtime/threads/Scheduler.h"
#include "runtime/threads/tests/support/FunctionThread.h"
#include "runtime/ui/Application.h"
#include "runtime/ui/MenuItem.h"
#include "runtime/ui/tests/support/BecomesActive.h"

namespace {

namespace fs = std::filesystem;

enum class Way { CtrlQ, FileQuit, CloseButton };
constexpr int kFolders = 20, kPerFolder = 60, kDesigns = kFolders * kPerFolder;
enum class Work { Scan, SavePreviews, SavePreviewOne };

// A tree of folders of copies of one design: enough that a scan takes seconds.
fs::path designTree(int folders, int perFolder) {
  const fs::path root = fs::temp_directory_path() / ("quit-test-" + std::to_string(getpid()));
  const fs::path design = fs::path(BRODELLE_TEST_DATA) / "designs" / "Star.DST";
  for (int f = 0; f < folders; ++f) {
    const fs::path folder = root / ("folder " + std::to_string(f));
    fs::create_directories(folder);
    for (int d = 0; d < perFolder; ++d) {
      fs::copy_file(design, folder / ("design " + std::to_string(d) + ".dst"),
                    fs::copy_options::overwrite_existing);
    }
  }
  return root;
}

void quitBy(Way way, Window_Preview& window) {
  QMainWindow* shown = window.mainWindow();
  switch (way) {
    case Way::CtrlQ:
      shown->activateWindow();
      EXPECT_TRUE(becomesActive(shown));
      QTest::keyClick(shown, Qt::Key_Q, Qt::ControlModifier);
      break;
    case Way::FileQuit:
      MenuBar1::Instance()->Find("FileQuit")->choose();
      break;
    case Way::CloseButton:
      shown->close();  // what the window manager's close button asks
      break;
  }
}

// Runs the program on the tree and quits by `way` once `work` is under way; answers the exit
// code. Never returns when the quit does not end the event loop within a minute.
int runAndQuit(const fs::path& tree, Way way, Work work) {
  rt::Bundle::setExecutableFile(fs::path(BRODELLE_BUNDLE) / "bin/brodelle");
  QTimer watch;
  bool saving = false;
  int quitAfterTicks = 0;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    rt::Ref<Window_Preview> window = Window_Preview::Instance();
    const int tiles = window->PreviewControl1->ObjectCount();
    if (work == Work::Scan) {
      // Mid-scan: tiles have arrived and scanners are still walking.
      if (tiles < 100 || Globals::ScannerThreadCount < 1) return;
    } else if (!saving) {
      if (tiles < kDesigns || Globals::ScannerThreadCount > 0) return;
      if (work == Work::SavePreviewOne)
        window->PreviewControl1->canvas().setSelectedIndex(0);
      else
        window->PreviewControl1->SelectAll();
      window->commands().SavePreviews();
      saving = true;
      if (work != Work::SavePreviewOne) return;
      // One icon is soon written: the quit comes as soon as its writer has started, while it
      // waits for its threads.
      for (int pass = 0; pass < 100 && Globals::IconThreadCount < 1; ++pass)
        rt::Scheduler::current().runPass();
    } else if (Globals::IconThreadCount < 1 || ++quitAfterTicks < 10) {
      return;  // a few icons written, most still to come
    }
    watch.stop();
    quitBy(way, *window);
  });
  // The watch starts with the first document: the event loop exists from then on.
  auto starter = rt::New<WatchStarter>(watch);
  Event_Bus::Ebus()->subscribe("AppOpenDocument", rt::Variant(starter));
  char name[] = "brodelle";
  std::string folder = tree.string();
  char* argv[] = {name, folder.data(), nullptr};
  return Startup::Main(2, argv);
}

std::string caseName(const ::testing::TestParamInfo<std::tuple<Way, Work>>& info) {
  static const char* const ways[] = {"CtrlQ", "FileQuit", "CloseButton"};
  static const char* const works[] = {"DuringScan", "DuringSavePreview", "DuringSaveOnePreview"};
  return std::string(ways[static_cast<int>(std::get<0>(info.param))]) +
         works[static_cast<int>(std::get<1>(info.param))];
}

class QuitTest : public ::testing::TestWithParam<std::tuple<Way, Work>> {
 protected:
  // The children are forked from this process, which has no other thread yet.
  static void SetUpTestSuite() { tree_ = designTree(kFolders, kPerFolder); }
  static void TearDownTestSuite() { fs::remove_all(tree_); }
  static inline fs::path tree_;
};

// The child process leaves through exit, which runs every static destructor: a preview that
// outlives the engine shows there.
TEST_P(QuitTest, QuittingWhileWorkRunsEndsCleanly) {
  const auto [way, work] = GetParam();
  EXPECT_EXIT(std::exit(runAndQuit(tree_, way, work)), ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(
    WaysAndWork, QuitTest,
    ::testing::Combine(::testing::Values(Way::CtrlQ, Way::FileQuit, Way::CloseButton),
                       ::testing::Values(Work::Scan, Work::SavePreviews, Work::SavePreviewOne)),
    caseName);

// A read that never answers, as on a share gone away: a job on the thread for reads on the
// folder's file system reads a pipe whose write end stays open and unwritten, so it blocks in the
// kernel for good, and the scan's header reads queue behind it. Every way out ends the process with
// success all the same, without waiting for the read.
enum class Leave { CtrlQ, FileQuit, CloseButton, Term, Int, Hup };

std::atomic<bool> reading = false;

int runAndLeaveWhileAReadHangs(const fs::path& folder, Leave leave) {
  alarm(60);  // a hang guard only: each way out ends the process long before
  rt::Bundle::setExecutableFile(fs::path(BRODELLE_BUNDLE) / "bin/brodelle");
  int ends[2] = {-1, -1};
  if (pipe(ends) != 0) std::abort();
  rt::Ref<Body> reader;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (!reader) {
      reader = spawn([fd = ends[0], where = folder.native()] {
        EngineRenderer::current()->files().run(FileJobs::Kind::reads, where, [fd] {
          reading = true;
          char byte = 0;
          while (read(fd, &byte, 1) != 0) {
          }
        });
      });
      return;
    }
    if (!reading) return;
    watch.stop();
    switch (leave) {
      case Leave::CtrlQ:
        return quitBy(Way::CtrlQ, *Window_Preview::Instance());
      case Leave::FileQuit:
        return quitBy(Way::FileQuit, *Window_Preview::Instance());
      case Leave::CloseButton:
        return quitBy(Way::CloseButton, *Window_Preview::Instance());
      case Leave::Term:
        return (void)raise(SIGTERM);
      case Leave::Int:
        return (void)raise(SIGINT);
      case Leave::Hup:
        return (void)raise(SIGHUP);
    }
  });
  auto starter = rt::New<WatchStarter>(watch);
  Event_Bus::Ebus()->subscribe("AppOpenDocument", rt::Variant(starter));
  char name[] = "brodelle";
  std::string path = folder.string();
  char* argv[] = {name, path.data(), nullptr};
  return Startup::Main(2, argv);
}

class QuitWhileAReadHangs : public ::testing::TestWithParam<Leave> {
 protected:
  static void SetUpTestSuite() { folder_ = designTree(1, 20); }
  static void TearDownTestSuite() { fs::remove_all(folder_); }
  static inline fs::path folder_;
};

TEST_P(QuitWhileAReadHangs, EveryWayOutEndsTheProcessWithSuccess) {
  EXPECT_EXIT(std::exit(runAndLeaveWhileAReadHangs(folder_, GetParam())),
              ::testing::ExitedWithCode(0), "");
}

std::string leaveName(const ::testing::TestParamInfo<Leave>& info) {
  static const char* const names[] = {"CtrlQ",   "FileQuit", "CloseButton",
                                      "Sigterm", "Sigint",   "Sighup"};
  return names[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Ways, QuitWhileAReadHangs,
                         ::testing::Values(Leave::CtrlQ, Leave::FileQuit, Leave::CloseButton,
                                           Leave::Term, Leave::Int, Leave::Hup),
                         leaveName);

// A library may end the process from inside the event loop (Qt calls exit() when the display
// goes away); the static destructors then run while the render thread may still be drawing.
// Here the engine's state is first made on the render thread inside the loop, the loop ends the
// process, and a handler that runs after every destructor has the render thread draw again.
struct LastDrawing {
  rt::Ref<hoopkit::EM_File> design;
  rt::Ref<rt::Array<rt::Color>> colors;
};
LastDrawing* last = nullptr;
constexpr int kSide = 64;

void drawLast() {
  const rt::Ref<rt::Picture> drawn =
      EngineRenderer::PreviewGL(last->design, last->colors, kSide, kSide, 1, rt::Color());
  if (!drawn || drawn->Width() != kSide) std::abort();
}

void endFromTheLoopWhileDrawing() {
  std::atexit(&drawLast);  // before any of the engine's statics exists: it runs after them
  rt::Bundle::setExecutableFile(fs::path(BRODELLE_BUNDLE) / "bin/brodelle");
  if (!EnginePlugin::Load(BRODELLE_BUNDLE).empty()) std::abort();
  int argc = 1;
  char name[] = "brodelle";
  char* argv[] = {name, nullptr};
  rt::Application app(argc, argv);
  EngineRenderer renderer;
  const auto design = rt::New<hoopkit::EM_File>(
      rt::New<rt::FolderItem>(fs::path(BRODELLE_TEST_DATA) / "designs" / "Star.DST"));
  last = new LastDrawing{design, Globals::DST_Colors(design->ColorCount())};
  QTimer::singleShot(0, [] {
    drawLast();
    std::exit(0);
  });
  app.exec();
  std::abort();
}

TEST(EndedFromTheLoop, TheRenderThreadDrawsOnAfterTheStaticDestructors) {
  EXPECT_EXIT(endFromTheLoopWhileDrawing(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
