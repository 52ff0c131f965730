// The application object's part for the previews: resources, the fallback design and the
// thread hand-over.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileOpenEvent>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/App.h"
#include "previews/EngineRenderer.h"
#include "previews/EventBus.h"
#include "previews/tests/support/RenderHold.h"
#include "runtime/core/Bundle.h"
#include "runtime/core/Introspection.h"
#include "runtime/plugins/PluginEntrypoints.h"
#include "runtime/plugins/PluginHost.h"
#include "runtime/threads/ManualClock.h"
#include "runtime/threads/Scheduler.h"
#include "runtime/threads/tests/support/FunctionThread.h"
#include "runtime/threads/tests/support/StepUntil.h"
#include "runtime/ui/ModalScript.h"
#include "runtime/ui/tests/support/UrlRecorder.h"

namespace {

namespace fs = std::filesystem;

// Kept at namespace scope so they outlive every App built from them; argv ends in a null pointer,
// as the C convention has it.
int argc = 1;
char name[] = "app_app_test";
char* argv[] = {name, nullptr};

// Each test gets a fresh folder tree under the temporary directory, a plugin host with the hoopkit
// library loaded, and its own App.
class AppTest : public ::testing::Test {
 protected:
  AppTest() {
    UrlRecorder::instance();  // before anything asks the desktop for handlers
    // The process id keeps test processes that run at once apart: process 4312 works under
    // app-test-4312.
    root_ = fs::temp_directory_path() / ("app-test-" + std::to_string(getpid()));
    fs::create_directories(root_ / "bin");
    const fs::path copy = root_ / "libhoopkit.so";
    fs::copy_file(HOOPKIT_PATH, copy);
    // The library is loaded from the copy inside root_, not from HOOPKIT_PATH itself.
    host_.load(copy);
    rt::InitPluginEntrypoints(host_);
  }
  // Removes every folder and file a test made under the root, the Resources folders included.
  ~AppTest() override { fs::remove_all(root_); }

  // Names bin/app under the root without creating it; ResourceFolderOf maps it to root_/Resources,
  // as the next test shows.
  rt::Ref<rt::FolderItem> executable() const { return rt::New<rt::FolderItem>(root_ / "bin/app"); }

  fs::path root_;
  rt::PluginHost host_;
  App app_{argc, argv};
};

TEST_F(AppTest, TheResourceFolderIsAnsweredOnlyWhenItExists) {
  EXPECT_TRUE(App::ResourceFolderOf(executable()).isNil());
  fs::create_directories(root_ / "Resources");
  auto resources = App::ResourceFolderOf(executable());
  ASSERT_FALSE(resources.isNil());
  EXPECT_EQ(resources->path(), root_ / "Resources");
  // A nil item and the file system's root both throw rather than answer nil.
  EXPECT_THROW(App::ResourceFolderOf(nullptr), rt::NilObjectException);
  EXPECT_THROW(App::ResourceFolderOf(rt::New<rt::FolderItem>("/")), rt::NilObjectException);
}

TEST_F(AppTest, TheFallbackDesignIsKeptOnlyWhenItReads) {
  fs::create_directories(root_ / "Resources");
  auto resources = rt::New<rt::FolderItem>(root_ / "Resources");
  EXPECT_TRUE(App::ReadAlertDST(resources).isNil()) << "missing";
  fs::copy_file(fs::path(PREVIEWS_TEST_DATA) / "Star.DST", root_ / "Resources/AlertIcon.DST");
  auto design = App::ReadAlertDST(resources);
  ASSERT_FALSE(design.isNil());
  // A positive colour count shows the file was parsed as a design, not merely found.
  EXPECT_GT(design->ColorCount(), 0);
  EXPECT_THROW(App::ReadAlertDST(nullptr), rt::NilObjectException);
}

// The fallback design is read on the thread for reads on its file system, behind whatever it is
// busy with (a read of a share that does not answer): Open returns at once, and a thread that
// needs the design meanwhile waits for it.
TEST_F(AppTest, TheFallbackDesignIsReadOffTheGuiThreadAndWaitedFor) {
  fs::create_directories(root_ / "Resources");
  fs::copy_file(fs::path(PREVIEWS_TEST_DATA) / "Star.DST", root_ / "Resources/AlertIcon.DST");
  rt::Bundle::setExecutableFile(root_ / "bin/app");
  rt::ManualClock clock;
  rt::Scheduler scheduler(clock);
  EngineRenderer renderer;
  // The hold keeps the reads thread for bin/app's file system busy until release, so the design's
  // read queues behind it.
  RenderHold hold(renderer.files(), FileJobs::Kind::reads, (root_ / "bin/app").native());
  ASSERT_TRUE(stepUntil(scheduler, [&] { return hold.holding(); }));

  app_.Open();
  EXPECT_TRUE(app_.ReadingAlertDST());
  // The GUI thread gets nil at once instead of blocking while the read is pending.
  EXPECT_TRUE(previews::App().AlertDST().isNil()) << "read on the GUI thread";
  rt::Ref<hoopkit::EM_File> seen;
  // Unlike the GUI thread, a spawned thread blocks in AlertDST until the read ends.
  auto waiter = spawn([&] { seen = previews::App().AlertDST(); });
  // Twenty virtual milliseconds give the waiter time to start and park.
  scheduler.advance(std::chrono::milliseconds(20));
  EXPECT_EQ(waiter->State(), rt::Thread::Sleeping) << "the thread did not wait for the design";

  hold.release();
  // Each step also handles pending Qt events, so anything posted while time moves gets delivered.
  ASSERT_TRUE(stepUntil(
      scheduler,
      [&] {
        return waiter->State() == rt::Thread::NotRunning &&
               hold.holder().State() == rt::Thread::NotRunning;
      },
      [] { QCoreApplication::processEvents(); }));
  EXPECT_FALSE(app_.ReadingAlertDST());
  ASSERT_FALSE(seen.isNil());
  EXPECT_GT(seen->ColorCount(), 0);
  // The same object comes back, so the design is read once and then kept.
  EXPECT_EQ(previews::App().AlertDST(), seen);
  // The executable path is process-wide; clearing it keeps it from reaching later tests.
  rt::Bundle::setExecutableFile(std::nullopt);
}

// A fallback design damaged (or missing: an installation gone wrong) is told once, naming the
// file, however often it is asked for; what asked goes on without it.
TEST_F(AppTest, AFallbackDesignThatDidNotLoadIsToldOnceByItsPath) {
  const fs::path file = root_ / "Resources/AlertIcon.DST";
  fs::create_directories(root_ / "Resources");
  std::ofstream(file) << "not a design";
  rt::Bundle::setExecutableFile(root_ / "bin/app");
  rt::ManualClock clock;
  rt::Scheduler scheduler(clock);
  // The script collects the alerts that open while it lives, so the test can count them.
  rt::ModalScript script;
  app_.Open();
  bool none = false;
  auto asker = spawn(
      [&] { none = previews::App().AlertDST().isNil() && previews::App().AlertDST().isNil(); });
  ASSERT_TRUE(stepUntil(
      scheduler, [&] { return asker->State() == rt::Thread::NotRunning; },
      [] { QCoreApplication::processEvents(); }));
  EXPECT_TRUE(none);
  EXPECT_TRUE(previews::App().AlertDST().isNil());
  // The alert is posted, so nothing is recorded until posted events are delivered.
  QCoreApplication::sendPostedEvents();
  ASSERT_EQ(script.records().size(), 1u);
  EXPECT_EQ(script.records()[0].message, "A file of Brodelle's own could not be read.");
  // The path must appear quoted and wrapped in U+2068 and U+2069, the Unicode isolate marks that
  // keep its direction apart from the sentence around it.
  EXPECT_NE(
      script.records()[0].explanation.toStdString().find("\"\u2068" + file.native() + "\u2069\""),
      std::string::npos)
      << script.records()[0].explanation.toStdString();
  rt::Bundle::setExecutableFile(std::nullopt);
}

TEST_F(AppTest, TheApplicationObjectHandsOverToThreads) {
  rt::ManualClock clock;
  rt::Scheduler scheduler(clock);
  // previews::App() answers this App, seen through its ApplicationServices base.
  EXPECT_EQ(&previews::App(), static_cast<ApplicationServices*>(&app_));
  // The GUI thread is not one of the scheduler's threads, so it has no current thread.
  EXPECT_TRUE(previews::App().CurrentThread().isNil());
  std::string log;
  rt::Ref<rt::Thread> seen;
  auto a = rt::New<Body>([&] {
    seen = previews::App().CurrentThread();
    log += 'a';
    previews::App().YieldToNextThread();
    log += 'a';
  });
  auto b = rt::New<Body>([&] { log += 'b'; });
  a->Run();
  b->Run();
  // a runs first and logs a, yields to b, which logs b and ends, then a resumes and logs a again:
  // "aba".
  scheduler.runUntilIdle();
  EXPECT_EQ(log, "aba");
  EXPECT_EQ(seen, rt::Ref<rt::Thread>(a));
}

}  // namespace

namespace {

// Writes down what the event bus delivers to it.
struct BusRecorder : rt::Object, rt::Introspectable {
  void EventBus_AppActivate() { calls.push_back("activate"); }
  void EventBus_AppDeactivate() { calls.push_back("deactivate"); }
  void EventBus_AppOpenDocument(const rt::Ref<rt::FolderItem>& f) {
    calls.push_back("open " + (f ? f->ShellPath().toStdString() : "nil"));
  }
  std::vector<std::string> calls;
  // The names registered here are the strings the bus dispatches by, one for each handler.
  RT_METHODS({"EventBus_AppActivate", &BusRecorder::EventBus_AppActivate},
             {"EventBus_AppDeactivate", &BusRecorder::EventBus_AppDeactivate},
             {"EventBus_AppOpenDocument", &BusRecorder::EventBus_AppOpenDocument})
};

TEST_F(AppTest, ActivationAndOpenedDocumentsReachTheBusUnderTheirNames) {
  auto recorder = rt::New<BusRecorder>();
  const char* names[] = {"AppActivate", "AppDeactivate", "AppOpenDocument"};
  // Unsubscribed again before the checks, so bus events from later tests never reach this
  // recorder.
  for (const char* event : names) Event_Bus::Ebus()->subscribe(event, rt::Variant(recorder));
  auto* qt = static_cast<QGuiApplication*>(QCoreApplication::instance());
  // The signal is emitted directly, standing where the platform's focus change would be.
  emit qt->applicationStateChanged(Qt::ApplicationActive);
  QFileOpenEvent opened(QStringLiteral("/designs/rose.dst"));
  // sendEvent delivers synchronously, so the open is on the bus before deactivation.
  QCoreApplication::sendEvent(qt, &opened);
  emit qt->applicationStateChanged(Qt::ApplicationInactive);
  for (const char* event : names) Event_Bus::Ebus()->unsubscribe(event, rt::Variant(recorder));
  EXPECT_EQ(recorder->calls,
            (std::vector<std::string>{"activate", "open /designs/rose.dst", "deactivate"}));
}

TEST_F(AppTest, HelpCommandsOpenTheirPagesOfTheWebSite) {
  const struct {
    bool (App::*command)();
    const char* page;
  } cases[] = {{&App::_Help_Web_Action, "https://brodelle.example.org/"},
               {&App::_Help_More_Action, "https://brodelle.example.org/Tuftline/"},
               {&App::_Help_Contact_Action, "https://brodelle.example.org/Tuftline/contact.html"}};
  for (const auto& c : cases) {
    // Each command must report success, and the recorder holds the last page it was asked to open.
    EXPECT_TRUE((app_.*c.command)());
    EXPECT_EQ(UrlRecorder::instance().opened(), c.page);
  }
}

TEST_F(AppTest, AboutCommandsShowOneWindowMadeAnewAfterClosing) {
  // Both About commands share win_About: the second brings back the same window until it closes.
  ASSERT_TRUE(app_._AppleAbout_Action());
  rt::Ref<Window_About> first = app_.win_About;
  ASSERT_FALSE(first.isNil());
  ASSERT_TRUE(app_._Help_About_Action());
  EXPECT_EQ(app_.win_About, first);
  first->Close();
  // Closing the window clears the field, so the next command builds a new one.
  EXPECT_TRUE(app_.win_About.isNil());
  app_._Help_About_Action();
  EXPECT_FALSE(app_.win_About.isNil());
  EXPECT_NE(app_.win_About, first);
  app_.win_About->Close();
}

TEST_F(AppTest, AnExceptionNobodyHandledOpensACrashWindowAndTheLoopGoesOn) {
  QString report;
  bool loopWentOn = false;
  // Zero-delay single shots fire in the order queued, so the throw comes before the check.
  QTimer::singleShot(0, [] { throw rt::RuntimeException("boom", 7); });
  QTimer::singleShot(0, [&] {
    loopWentOn = true;
    for (QWidget* window : QApplication::topLevelWidgets()) {
      // Only a visible window under the crash title counts, and its read-only text area holds the
      // report.
      if (window->windowTitle() != "Brodelle Internal Error" || !window->isVisible()) continue;
      for (auto* area : window->findChildren<QPlainTextEdit*>())
        if (area->isReadOnly()) report = area->toPlainText();
    }
    app_.Quit();
  });
  // exec returning 0 after Quit shows the thrown exception did not end the loop.
  EXPECT_EQ(app_.exec(), 0);
  EXPECT_TRUE(loopWentOn);
  // The report puts the error number straight before the message: number 7 and "boom" give
  // "7boom".
  EXPECT_TRUE(report.contains("UnhandledException: 7boom\n\nStack: \n")) << report.toStdString();
  EXPECT_TRUE(report.contains(" objects\n"));
}

}  // namespace
