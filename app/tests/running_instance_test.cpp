// Two starts on a private session bus: the first owns the name and shows its window; the second,
// started with a path relative to its own working folder, hands the file over as an absolute
// path and ends with exit code 0, and the first window shows the design. A second start made
// while the first is quitting opens its file in a window of its own.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <QCoreApplication>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "PrivateBus.h"
#include "WatchStarter.h"
#include "app/Startup.h"
#include "app/Window_Preview.h"
#include "previews/EventBus.h"
#include "runtime/core/Bundle.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

class RunningInstanceTest : public ::testing::Test {
 protected:
  RunningInstanceTest() {
    busPid_ = StartPrivateBus();
    fs::create_directories(root_ / "first");
    fs::create_directories(root_ / "second");
    const fs::path star = fs::path(BRODELLE_TEST_DATA) / "designs" / "Star.DST";
    fs::copy_file(star, root_ / "first/one.dst");
    fs::copy_file(star, root_ / "second/two.dst");
    rt::Bundle::setExecutableFile(fs::path(BRODELLE_BUNDLE) / "bin/brodelle");
  }
  ~RunningInstanceTest() override {
    rt::Bundle::setExecutableFile(std::nullopt);
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    if (busPid_ > 0) kill(busPid_, SIGTERM);
    fs::remove_all(root_);
  }

  // Starts the program in `folder` with the arguments; answers its process id. With `log`, the
  // program's standard error goes there, with the grid's paint lines.
  pid_t start(const fs::path& folder, std::vector<std::string> arguments,
              const fs::path& log = {}) {
    arguments.insert(arguments.begin(), BRODELLE_PROGRAM);
    std::vector<char*> argv;
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    if (!log.empty()) {
      posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                       0600);
      setenv("QT_LOGGING_RULES", "brodelle.grid.debug=true", 1);
      setenv("QT_MESSAGE_PATTERN", "%{category}: %{message}", 1);
    }
    pid_t child = 0;
    EXPECT_EQ(posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ), 0);
    unsetenv("QT_LOGGING_RULES");
    unsetenv("QT_MESSAGE_PATTERN");
    posix_spawn_file_actions_destroy(&actions);
    return child;
  }

  // Runs the first start, in this process, on first/one.dst, with `watch` started once its event
  // loop opens that document; answers the design's path when the start has ended.
  std::string runFirstStart(QTimer& watch) {
    auto starter = rt::New<WatchStarter>(watch);
    Event_Bus::Ebus()->subscribe("AppOpenDocument", rt::Variant(starter));
    std::string first = (root_ / "first/one.dst").string();
    char name[] = "brodelle";
    char* argv[] = {name, first.data(), nullptr};
    EXPECT_EQ(Startup::Main(2, argv), 0);
    Event_Bus::Ebus()->unsubscribe("AppOpenDocument", rt::Variant(starter));
    return first;
  }

  fs::path root_ = fs::temp_directory_path() / ("instance-test-" + std::to_string(getpid()));
  pid_t busPid_ = 0;
};

TEST_F(RunningInstanceTest, ASecondStartHandsItsFilesToTheRunningWindowAndEnds) {
  ASSERT_GT(busPid_, 0) << "no private session bus";
  pid_t second = 0;
  int secondStatus = -1;
  std::vector<std::string> shown;
  QTimer watch;
  int ticks = 0;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    rt::Ref<Window_Preview> window = Window_Preview::Instance();
    const int tiles = window->PreviewControl1->ObjectCount();
    if (second == 0) {
      if (tiles < 1) return;
      second = start(root_ / "second", {"two.dst"});  // relative to its own folder
    } else if (secondStatus == -1) {
      int status = 0;
      if (waitpid(second, &status, WNOHANG) == second) secondStatus = status;
    }
    if ((secondStatus != -1 && tiles >= 2) || ++ticks > 1200) {
      window->PreviewControl1->SelectAll();
      for (const auto& item : window->PreviewControl1->SelectedItems()) {
        if (auto p = item.as<DST_Preview>())
          shown.push_back(p->myFolderItem->ShellPath().toStdString());
      }
      watch.stop();
      window->Close();
    }
  });
  // The watch starts with the first document: the event loop exists from then on.
  const std::string first = runFirstStart(watch);
  if (secondStatus == -1 && second > 0) {
    kill(second, SIGKILL);
    waitpid(second, &secondStatus, 0);
    FAIL() << "the second start did not end";
  }
  EXPECT_TRUE(WIFEXITED(secondStatus) && WEXITSTATUS(secondStatus) == 0) << secondStatus;
  EXPECT_EQ(shown, (std::vector<std::string>{first, (root_ / "second/two.dst").string()}));
}

// The first start quits, and while it does (its event loop over, the calls queued before the end
// still to run) a second start is made and has time to find the name and call it. The second
// must not hand its file to the quitting start, which would drop it: it shows it itself.
TEST_F(RunningInstanceTest, AStartMadeWhileTheRunningOneQuitsOpensItsFileItself) {
  ASSERT_GT(busPid_, 0) << "no private session bus";
  const fs::path log = root_ / "second.log";
  pid_t second = 0;
  int secondStatus = -1;
  auto ended = [&] {
    int status = 0;
    if (secondStatus == -1 && second > 0 && waitpid(second, &status, WNOHANG) == second) {
      secondStatus = status;
    }
    return secondStatus != -1;
  };
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    rt::Ref<Window_Preview> window = Window_Preview::Instance();
    if (window->PreviewControl1->ObjectCount() < 1) return;
    watch.stop();
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [&] {
      second = start(root_ / "second", {"two.dst"}, log);
      // Long enough for the second start to find the name and make its call, shorter than the
      // time it waits for an answer.
      for (int i = 0; i < 30 && !ended(); ++i) usleep(100'000);
    });
    window->Close();
  });
  runFirstStart(watch);
  ASSERT_GT(second, 0) << "the first start never quit";

  // Its own window shows its design: a paint with one tile in view.
  auto shown = [&] {
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) {
      if (line.starts_with("brodelle.grid: paint") && line.find(" tiles 1 ") != std::string::npos)
        return true;
    }
    return false;
  };
  for (int i = 0; i < 1200 && !shown() && !ended(); ++i) usleep(50'000);
  const bool stillRunning = !ended();
  EXPECT_TRUE(stillRunning && shown())
      << "the second start ended (status " << secondStatus << ") or never showed its design";
  if (stillRunning) {
    kill(second, SIGKILL);
    waitpid(second, &secondStatus, 0);
  }
}

}  // namespace
