// The threads that touch files: one for each kind of work on each file system, told apart by the
// mount table alone, so a file system that stops answering holds up only its own work, and a
// command never waits behind a read or a drawing.
#include <gtest/gtest.h>
#include <sys/sysmacros.h>

#include <QCoreApplication>
#include <chrono>
#include <string>

#include "previews/EngineRenderer.h"
#include "previews/FileJobs.h"
#include "runtime/threads/ManualClock.h"
#include "runtime/threads/Scheduler.h"
#include "runtime/threads/tests/support/FunctionThread.h"
#include "runtime/threads/tests/support/StepUntil.h"
#include "support/RenderHold.h"

namespace {

TEST(MountTableTest, ReadsMountPointsAndDevicesAsTheKernelWritesThem) {
  const auto mounts = MountTable::parse(
      "22 1 0:21 / /proc rw,nosuid shared:5 - proc proc rw\n"
      "30 1 259:2 / / rw,relatime shared:1 - ext4 /dev/nvme0n1p2 rw\n"
      "41 30 0:45 / /media/my\\040share\\134x rw - fuse.share share rw\n"
      "not a mount\n");
  ASSERT_EQ(mounts.size(), 3u);
  EXPECT_EQ(mounts[0], (std::pair<std::string, dev_t>("/proc", makedev(0, 21))));
  EXPECT_EQ(mounts[1], (std::pair<std::string, dev_t>("/", makedev(259, 2))));
  EXPECT_EQ(mounts[2], (std::pair<std::string, dev_t>("/media/my share\\x", makedev(0, 45))));
}

// /proc is a file system of its own wherever a process runs.
TEST(MountTableTest, APathLiesOnTheDeepestMountThatHoldsItWholeNames) {
  MountTable table;
  const dev_t root = table.deviceOf("/");
  const dev_t proc = table.deviceOf("/proc");
  EXPECT_NE(root, 0u);
  EXPECT_NE(proc, root);
  EXPECT_EQ(table.deviceOf("/proc/self/status"), proc);
  EXPECT_EQ(table.deviceOf("/procs/are/not/proc"), table.deviceOf("/procs"));
  EXPECT_EQ(table.deviceOf("relative/path"), 0u);
}

int argc = 1;
char name[] = "file_jobs_test";
char* argv[] = {name, nullptr};

class FileJobsTest : public ::testing::Test {
 protected:
  bool stepUntil(const std::function<bool()>& condition) {
    return ::stepUntil(scheduler_, condition, [] { QCoreApplication::sendPostedEvents(); });
  }
  // Whether a job of the kind on path's file system runs to its end while the hold lasts.
  bool runsBeside(FileJobs::Kind kind, const std::string& path) {
    bool ran = false;
    auto waiter = spawn([&] { ran = renderer_.files().run(kind, path, [] { return true; }); });
    return stepUntil([&] { return ran; });
  }

  QCoreApplication app_{argc, argv};  // the event loop's owner, to which the wake-ups are queued
  rt::ManualClock clock_;
  EngineRenderer renderer_;  // outlives the scheduler, whose threads may wait on it
  rt::Scheduler scheduler_{clock_};
};

TEST_F(FileJobsTest, AHeldFileSystemHoldsUpOnlyItsOwnKindOfWork) {
  const std::string here = ::testing::TempDir();
  RenderHold reads(renderer_.files(), FileJobs::Kind::reads, here);
  ASSERT_TRUE(stepUntil([&] { return reads.holding(); }));
  EXPECT_TRUE(runsBeside(FileJobs::Kind::commands, here)) << "a command waited behind a read";
  EXPECT_TRUE(runsBeside(FileJobs::Kind::reads, "/proc/self/status"))
      << "another file system waited";
  EXPECT_EQ(renderer_.files().threadCount(), 3u);
  reads.release();
  ASSERT_TRUE(stepUntil([&] { return reads.holder().State() == rt::Thread::NotRunning; }));
}

TEST_F(FileJobsTest, NoFileWorkWaitsBehindADrawing) {
  RenderHold drawing(renderer_);
  ASSERT_TRUE(stepUntil([&] { return drawing.holding(); }));
  EXPECT_TRUE(runsBeside(FileJobs::Kind::commands, ::testing::TempDir()));
  EXPECT_TRUE(runsBeside(FileJobs::Kind::reads, ::testing::TempDir()));
  drawing.release();
  ASSERT_TRUE(stepUntil([&] { return drawing.holder().State() == rt::Thread::NotRunning; }));
}

}  // namespace
