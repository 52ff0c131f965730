// Renders go to the render thread: a cooperative thread waiting for a tile lets the others run,
// and every picture is the one a render on the caller's own thread gives.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/resource.h>

#include <QImage>
#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <vector>

#include "engine/DstDesignWriter.h"
#include "os/display/CGDisplay.h"
#include "previews/DST_Preview.h"
#include "previews/EngineRenderer.h"
#include "previews/Globals.h"
#include "runtime/threads/ManualClock.h"
#include "runtime/threads/Scheduler.h"
#include "runtime/threads/Thread.h"
#include "runtime/threads/tests/support/FunctionThread.h"
#include "runtime/threads/tests/support/StepUntil.h"
#include "support/EngineFixture.h"
#include "support/RenderHold.h"
#include "support/TestApp.h"

namespace {

using namespace std::chrono_literals;

bool same(const rt::Ref<rt::Picture>& a, const rt::Ref<rt::Picture>& b) {
  return a && b && a->toImage() == b->toImage();
}

class EngineRendererTest : public EngineFixture {
 protected:
  ~EngineRendererTest() override { os::setDisplaySource({}); }

  rt::Ref<DST_Preview> preview(const std::string& path) const {
    return rt::New<DST_Preview>(rt::New<rt::FolderItem>(path));
  }

  TestApp app_;
  rt::ManualClock clock_;
  std::unique_ptr<EngineRenderer> renderer_;  // made once the direct pictures are drawn
  rt::Scheduler scheduler_{clock_};
};

TEST_F(EngineRendererTest, AThreadWaitingForItsTileLetsTheOthersRun) {
  const std::string path = star("star.dst");
  auto design = rt::New<hoopkit::EM_File>(rt::New<rt::FolderItem>(path));
  const auto expected = design->PreviewGL(Globals::DST_Colors(design->ColorCount()), 140, 176);
  renderer_ = std::make_unique<EngineRenderer>();

  // The render thread is held busy, so the tile's render waits in the queue behind.
  RenderHold hold(*renderer_);
  ASSERT_TRUE(stepUntil(scheduler_, [&] { return hold.holding(); }));
  auto tile = preview(path);
  auto updater = spawn([&] { tile->update(176, 140); });
  int turns = 0;
  bool stop = false;
  // Meanwhile the GUI thread goes on making and freeing objects and reading designs.
  auto other = spawn([&] {
    while (!stop) {
      EXPECT_EQ(rt::New<hoopkit::EM_File>(rt::New<rt::FolderItem>(path))->Error(), 0);
      ++turns;
      rt::Scheduler::current().currentThread()->Sleep(1);
    }
  });
  for (int step = 0; step < 20; ++step) scheduler_.advance(1ms);
  EXPECT_GE(turns, 20);
  EXPECT_TRUE(tile->currentImage().isNil()) << "the tile is still waiting";

  hold.release();
  ASSERT_TRUE(stepUntil(scheduler_, [&] { return updater->State() == rt::Thread::NotRunning; }));
  stop = true;
  ASSERT_TRUE(stepUntil(scheduler_, [&] { return other->State() == rt::Thread::NotRunning; }));
  EXPECT_TRUE(same(tile->currentImage(), expected));
}

// The design is read on the thread for reads on its file system, in the job's turn, not on the
// GUI thread before it: a file rewritten while its tile waits behind another read is drawn as it
// reads then.
TEST_F(EngineRendererTest, ATileReadsItsDesignOnItsFileSystemsThreadInTheJobsTurn) {
  const std::string path = star("star.dst");
  const std::vector<uint8_t> pile = dst_writer::pile(1000);
  const std::string other = tree_.path("pile.dst");
  const auto write = [&pile](const std::string& to) {
    std::ofstream(to, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(pile.data()),
               static_cast<std::streamsize>(pile.size()));
  };
  write(other);
  const auto expected = preview(other), before = preview(path);
  expected->update(176, 140);
  before->update(176, 140);
  ASSERT_FALSE(same(expected->currentImage(), before->currentImage()));
  renderer_ = std::make_unique<EngineRenderer>();

  RenderHold hold(renderer_->files(), FileJobs::Kind::reads, path);
  ASSERT_TRUE(stepUntil(scheduler_, [&] { return hold.holding(); }));
  auto tile = preview(path);
  bool started = false;
  auto updater = spawn([&] {
    started = true;
    tile->update(176, 140);
  });
  ASSERT_TRUE(stepUntil(scheduler_, [&] { return started; }));
  for (int step = 0; step < 20; ++step) scheduler_.advance(1ms);
  EXPECT_NE(updater->State(), rt::Thread::NotRunning) << "the tile waits for its read's turn";
  write(path);

  hold.release();
  ASSERT_TRUE(stepUntil(scheduler_, [&] { return updater->State() == rt::Thread::NotRunning; }));
  EXPECT_TRUE(same(tile->currentImage(), expected->currentImage()));
}

// A header is read there as well: the reader waits for its read's turn.
TEST_F(EngineRendererTest, AHeaderIsReadOnItsFileSystemsThread) {
  const auto file = rt::New<rt::FolderItem>(star("star.dst"));
  const auto direct = rt::New<hoopkit::DST_Header>(file);
  renderer_ = std::make_unique<EngineRenderer>();
  RenderHold hold(renderer_->files(), FileJobs::Kind::reads, file->path().native());
  ASSERT_TRUE(stepUntil(scheduler_, [&] { return hold.holding(); }));
  rt::Ref<hoopkit::DST_Header> header;
  auto reader = spawn([&] { header = EngineRenderer::ReadHeader(*file); });
  for (int step = 0; step < 20; ++step) scheduler_.advance(1ms);
  EXPECT_TRUE(header.isNil()) << "the read waits for its turn";

  hold.release();
  ASSERT_TRUE(stepUntil(scheduler_, [&] { return reader->State() == rt::Thread::NotRunning; }));
  ASSERT_TRUE(header);
  EXPECT_EQ(header->Error(), 0);
  EXPECT_EQ(header->StitchCount(), direct->StitchCount());
  EXPECT_EQ(header->Operator_Convert(), direct->Operator_Convert());
}

TEST_F(EngineRendererTest, ACallerOutsideTheThreadsGetsThePictureOfADirectRender) {
  os::setDisplaySource([] { return os::DisplayInfo{1440, 900, 331, 207}; });
  auto p = preview(star("real.dst"));
  const rt::Ref<rt::Picture> expected = p->getRealPic(0.5f);
  ASSERT_FALSE(expected.isNil());
  renderer_ = std::make_unique<EngineRenderer>();
  EXPECT_EQ(EngineRenderer::current(), renderer_.get());
  EXPECT_TRUE(same(p->getRealPic(0.5f), expected));
}

TEST_F(EngineRendererTest, RendersRunBehindTheGuiThread) {
  renderer_ = std::make_unique<EngineRenderer>();
  struct Standing {
    int policy, niceness;
  };
  const auto standing = [] {
    return Standing{sched_getscheduler(0), getpriority(PRIO_PROCESS, 0)};
  };
  const Standing gui = standing();
  const Standing render = renderer_->run(standing);
  EXPECT_EQ(render.policy, SCHED_BATCH);
  EXPECT_GE(render.niceness, gui.niceness);
  EXPECT_EQ(standing().policy, gui.policy) << "the GUI thread keeps its own";
}

// Three million stitches piled inside a 1 mm square: without a bound its tile spun for minutes
// and every tile queued behind it waited.
TEST_F(EngineRendererTest, AnOverDenseDesignIsCutOffAndGetsTheFallbackPicture) {
  const std::vector<uint8_t> bytes = dst_writer::pile(3'000'000);
  const std::string path = tree_.path("pile.dst");
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  const auto fallback =
      app_.alert->PreviewGL(Globals::DST_Colors(app_.alert->ColorCount()), 176, 176);
  renderer_ = std::make_unique<EngineRenderer>();

  auto dense = preview(path), next = preview(star("star.dst"));
  ASSERT_TRUE(dense->isKosher());
  auto updater = spawn([&] {
    dense->update(176, 176);
    next->update(176, 176);
  });
  ASSERT_TRUE(stepUntil(scheduler_, [&] { return updater->State() == rt::Thread::NotRunning; }));
  EXPECT_TRUE(same(dense->currentImage(), fallback));
  EXPECT_FALSE(next->currentImage().isNil());
  EXPECT_FALSE(same(next->currentImage(), fallback));
}

}  // namespace
