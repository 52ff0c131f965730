// The application object's part for the previews: resources, the fallback design and the
// thread hand-over.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/App.h"
#include "runtime/plugins/PluginEntrypoints.h"
#include "runtime/plugins/PluginHost.h"
#include "runtime/threads/ManualClock.h"
#include "runtime/threads/Scheduler.h"

namespace {

namespace fs = std::filesystem;

int argc = 1;
char name[] = "app_app_test";
char* argv[] = {name, nullptr};

struct Body : rt::Thread {
  explicit Body(std::function<void()> body) : body(std::move(body)) {}
  void Event_Run() override { body(); }
  std::function<void()> body;
};

class AppTest : public ::testing::Test {
 protected:
  AppTest() {
    root_ = fs::temp_directory_path() / ("app-test-" + std::to_string(getpid()));
    fs::create_directories(root_ / "bin");
    const fs::path copy = root_ / "libhoopkit.so";
    fs::copy_file(HOOPKIT_PATH, copy);
    host_.load(copy);
    rt::InitPluginEntrypoints(host_);
  }
  ~AppTest() override { fs::remove_all(root_); }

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
  EXPECT_GT(design->ColorCount(), 0);
  EXPECT_THROW(App::ReadAlertDST(nullptr), rt::NilObjectException);
}

TEST_F(AppTest, OpenWithoutAResourceFolderRaisesAndLeavesNoFallback) {
  // The test program's bundle has no Resources folder.
  if (app_.ResourceFolder()) GTEST_SKIP() << "the build has a Resources folder here";
  EXPECT_THROW(app_.Open(), rt::NilObjectException);
  EXPECT_TRUE(previews::App().AlertDST().isNil());
}

TEST_F(AppTest, TheApplicationObjectHandsOverToThreads) {
  rt::ManualClock clock;
  rt::Scheduler scheduler(clock);
  EXPECT_EQ(&previews::App(), static_cast<ApplicationServices*>(&app_));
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
  scheduler.runUntilIdle();
  EXPECT_EQ(log, "aba");
  EXPECT_EQ(seen, rt::Ref<rt::Thread>(a));
}

}  // namespace
