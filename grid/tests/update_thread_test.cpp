#include "GridFixture.h"

#include <QCoreApplication>
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "grid/PC_UpdateThread.h"
#include "previews/EngineRenderer.h"
#include "previews/tests/support/RenderHold.h"
#include "runtime/threads/JobThread.h"
#include "runtime/threads/tests/support/FunctionThread.h"
#include "runtime/threads/tests/support/StepUntil.h"

namespace gridtest {
namespace {

class UpdateThread : public GridFixture {
 protected:
  // Lets every timer and thread run until nothing is left to do.
  void settle() { scheduler.advance(2s); }
};

TEST_F(UpdateThread, ABurstOfRequestsStartsOneThreadFiftyMillisecondsAfterTheLast) {
  auto items = addItems(4);
  settle();
  for (auto& item : items) ASSERT_EQ(item->calls, 1);
  grid->setGridSize(200);
  for (int i = 0; i < 3; ++i) {
    grid->Update(false);
    scheduler.advance(20ms);
  }
  scheduler.advance(29ms);
  EXPECT_EQ(items[0]->calls, 1);
  scheduler.advance(1ms);
  for (auto& item : items) EXPECT_EQ(item->calls, 2);
  // Drawn at the size the tile shows it at, 200 less the margins: no paint scales it.
  for (auto& item : items) {
    EXPECT_EQ(item->picture->Width(), 176);
    EXPECT_EQ(item->picture->Height(), 176);
  }
  EXPECT_EQ(canvas().pictureWidth(), 176);
  EXPECT_FALSE(canvas().needsUpdate);
  EXPECT_FALSE(grid->Previewing());
}

TEST_F(UpdateThread, UpdateWithoutForceDoesNothingWhileTheTilesAreCurrent) {
  settle();
  grid->Update(false);
  EXPECT_EQ(grid->UpdateStarter->Mode(), rt::Timer::Off);
  grid->Update(true);
  EXPECT_EQ(grid->UpdateStarter->Mode(), rt::Timer::Single);
}

TEST_F(UpdateThread, AnEmptyGridFinishesItsPass) {
  settle();
  EXPECT_FALSE(canvas().needsUpdate);
  EXPECT_FALSE(grid->Previewing());
  EXPECT_EQ(grid->Updater->Mode(), rt::Timer::Off);  // its one last repaint has fired
}

TEST_F(UpdateThread, OnlyTheTilesInViewRenderAndAnUnchangedSizeReachesNoItem) {
  auto items = addItems(12);  // 2 per row, 4 rows painted of 6
  settle();
  for (int i = 0; i < 8; ++i) EXPECT_EQ(items[i]->calls, 1) << i;
  for (int i = 8; i < 12; ++i) EXPECT_EQ(items[i]->calls, 0) << i;
  grid->Update(true);
  settle();
  EXPECT_EQ(items[0]->calls, 1);
}

TEST_F(UpdateThread, ANewSizeAbortsTheRunningThread) {
  auto items = addItems(4, 5);  // 50 ms a tile
  grid->Update(true);
  scheduler.advance(110ms);  // the thread is inside tile 1
  grid->setGridSize(100);
  grid->Update(false);
  settle();
  // The aborted thread finished the tile it was on and stopped; the next rendered all at 100.
  for (auto& item : items) EXPECT_EQ(item->picture->Width(), 76);
  EXPECT_EQ(items[3]->calls, 1);
  EXPECT_FALSE(grid->Previewing());
  EXPECT_FALSE(canvas().needsUpdate);
}

// The successor waits for the tile its predecessor is still drawing instead of drawing it again
// behind it, and stays the grid's thread when the predecessor ends.
TEST_F(UpdateThread, AnAbortedThreadEndingLateLeavesItsSuccessorInPlace) {
  auto items = addItems(2, 10);  // 100 ms a tile
  grid->Update(true);
  scheduler.advance(60ms);  // the first thread renders the first tile from 50 ms on
  grid->Update(true);
  scheduler.advance(50ms);  // the second starts at 110 ms and waits for that tile
  scheduler.advance(45ms);  // the first ends it at 150 ms; the second goes on to the next
  EXPECT_EQ(items[0]->finished, 1);
  EXPECT_TRUE(grid->Previewing());
  settle();
  EXPECT_FALSE(grid->Previewing());
  EXPECT_EQ(items[0]->calls, 1) << "drawn once";
  EXPECT_EQ(items[1]->finished, 1);
}

// The crash report's window ends the session on every way out: a tile's failure goes to the
// log instead, once, and the grid goes on.
TEST_F(UpdateThread, AFailingTileIsLoggedOnceAndTheWindowGoesOn) {
  auto items = addItems(4);
  items[1]->throws = true;
  testing::internal::CaptureStderr();
  settle();
  EXPECT_EQ(items[0]->finished, 1);
  EXPECT_EQ(items[2]->finished, 1);
  EXPECT_EQ(items[3]->finished, 1);
  EXPECT_FALSE(grid->Previewing());
  // Later passes leave the failed tile alone at that size, and a new size logs nothing new.
  for (int pass = 0; pass < 3; ++pass) {
    grid->Update(true);
    settle();
  }
  EXPECT_EQ(items[1]->calls, 1);
  grid->setGridSize(200);
  grid->Update(false);
  settle();
  EXPECT_EQ(items[1]->calls, 2);
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
  EXPECT_NE(log.find("cannot render"), std::string::npos) << log;
  EXPECT_TRUE(app.reports.empty()) << "nothing reached the crash report";
  EXPECT_TRUE(window->Visible());
  for (auto& item : items) EXPECT_TRUE(item->picture || item->throws);
}

TEST_F(UpdateThread, PicturesFarFromViewAreDroppedAndDrawnAgainWhenTheyReturn) {
  auto items = addItems(60);  // 2 per row, 4 rows painted: 8 tiles a screen, 16 kept each side
  settle();
  ASSERT_TRUE(items[0]->picture);
  canvas().setScrollValue(6 * 176);  // tiles 12 to 19 in view: the first screen is kept
  settle();
  for (int i : {0, 7, 12, 19}) EXPECT_TRUE(items[i]->picture) << i;
  EXPECT_EQ(items[0]->calls, 1);

  canvas().setScrollValue(canvas().maxScrollVal);
  settle();
  const std::vector<int> inView = canvas().findVisibles();
  ASSERT_EQ(inView.back(), 59);
  for (int i : inView) EXPECT_TRUE(items[i]->picture) << i;
  for (int i = 0; i < inView.front() - 16; ++i) EXPECT_FALSE(items[i]->picture) << i;

  canvas().setScrollValue(0);
  settle();
  for (int i = 0; i < 8; ++i) {
    EXPECT_TRUE(items[i]->picture) << i;
    EXPECT_EQ(items[i]->calls, 2) << i;
  }
  EXPECT_FALSE(items[59]->picture);
}

TEST_F(UpdateThread, ClosingDuringARenderStopsTheThreadQuietly) {
  auto items = addItems(4, 5);
  grid->Update(true);
  scheduler.advance(60ms);
  window->Close();
  EXPECT_FALSE(grid->Previewing());
  settle();
  EXPECT_EQ(items[0]->finished, 1);
  EXPECT_EQ(items[1]->calls, 0);
  EXPECT_EQ(grid->Updater->Mode(), rt::Timer::Off);
}

TEST_F(UpdateThread, TheControlMayGoWhileItsThreadIsParked) {
  auto items = addItems(4, 5);
  grid->Update(true);
  scheduler.advance(60ms);
  window->Close();
  window = nullptr;  // the window and its widgets are gone; the thread still holds the control
  grid = nullptr;
  settle();
  EXPECT_EQ(items[1]->calls, 0);
  EXPECT_TRUE(app.reports.empty());
}

// An item whose render runs on the engine's render thread until it is let go or the thread asks
// it to stop.
class RenderingItem : public PreviewableObject {
 public:
  void update(int w, int h) override {
    ++calls;
    struct Ending {
      int& ended;
      ~Ending() { ++ended; }
    } ending{ended};
    try {
      // The job owns what it looks at: a withdrawn job may outlive the item.
      EngineRenderer::current()->run([flags = flags] {
        flags->started = true;
        while (!flags->letGo && !rt::JobThread::shouldStop()) {
        }
      });
    } catch (const rt::JobWithdrawn&) {
      ++withdrawn;
      throw;
    }
    picture = rt::New<rt::Picture>(w, h, 32);
  }
  rt::Ref<rt::Picture> currentImage() override { return picture; }
  void dropPicture() override { picture = nullptr; }
  bool showShadow() override { return true; }

  struct Flags {
    std::atomic<bool> started = false, letGo = true;
  };
  std::shared_ptr<Flags> flags = std::make_shared<Flags>();
  int calls = 0, ended = 0, withdrawn = 0;
  rt::Ref<rt::Picture> picture;
};

// What happens to the grid while the first tile's render runs, and whether that render is then
// still wanted.
enum class Happening { scrolledFarAway, scrolledByARow, resized, closed };
struct Change {
  const char* what;
  Happening happening;
  bool wanted;
};

// A grid whose items render on the engine's render thread.
class RenderThread : public UpdateThread {
 protected:
  // Steps virtual time, with the calls queued to the GUI thread, until the condition holds.
  bool stepUntil(const std::function<bool()>& condition) {
    return ::stepUntil(scheduler, condition, [] { QCoreApplication::sendPostedEvents(); });
  }

  // No pass runs and none is due.
  bool quiet() const {
    return !grid->Previewing() && grid->UpdateStarter->Mode() == rt::Timer::Off;
  }

  // Outlives every fixture's scheduler, whose threads may be waiting on it.
  static void SetUpTestSuite() { renderer = std::make_unique<EngineRenderer>(); }
  static void TearDownTestSuite() { renderer.reset(); }
  static inline std::unique_ptr<EngineRenderer> renderer;
};

// An item whose file lies at a path and whose render reads on that file system's thread for
// reads (the file itself is never touched).
class FileSystemItem : public PreviewableObject {
 public:
  explicit FileSystemItem(std::string path) : path_(std::move(path)) {}
  void update(int w, int h) override {
    EngineRenderer::current()->files().run(FileJobs::Kind::reads, path_, [] {});
    picture = rt::New<rt::Picture>(w, h, 32);
  }
  rt::Ref<rt::Picture> currentImage() override { return picture; }
  void dropPicture() override { picture = nullptr; }
  bool showShadow() override { return true; }
  std::optional<rt::Ref<rt::FolderItem>> designFile() override {
    return rt::New<rt::FolderItem>(std::filesystem::path(path_));
  }
  rt::Ref<rt::Picture> picture;

 private:
  std::string path_;
};

// The tiles in view whose file system stops answering hold up none of another file system's:
// those are drawn meanwhile, and the held ones once it answers.
TEST_F(RenderThread, TilesWaitingOnOneFileSystemHoldUpNoneOfAnother) {
  const std::string held = "/proc/held", other = ::testing::TempDir();
  ASSERT_NE(renderer->files().fileSystemOf(held), renderer->files().fileSystemOf(other));
  RenderHold hold(renderer->files(), FileJobs::Kind::reads, held);
  ASSERT_TRUE(stepUntil([&] { return hold.holding(); }));
  std::vector<rt::Ref<FileSystemItem>> items;
  for (const std::string& folder : {held, held, other, other}) {
    items.push_back(rt::New<FileSystemItem>(folder + "/" + std::to_string(items.size()) + ".dst"));
    grid->AddObject(items.back(), false);
  }
  ASSERT_TRUE(stepUntil([&] { return items[2]->picture && items[3]->picture; }))
      << "the other file system's tiles waited";
  EXPECT_FALSE(items[0]->picture);
  hold.release();
  ASSERT_TRUE(stepUntil([&] {
    return items[0]->picture && items[1]->picture && !grid->Previewing() &&
           hold.holder().State() == rt::Thread::NotRunning;
  }));
}

class Withdrawal : public RenderThread, public ::testing::WithParamInterface<Change> {
 protected:
  void apply(Happening happening) {
    switch (happening) {
      case Happening::scrolledFarAway:
        canvas().setScrollValue(canvas().maxScrollVal);
        break;
      case Happening::scrolledByARow:
        canvas().setScrollValue(176);
        break;
      case Happening::resized:
        grid->setGridSize(100);
        grid->Update(false);
        break;
      case Happening::closed:
        window->Close();
        window = nullptr;
        break;
    }
  }
};

TEST_P(Withdrawal, ARenderNoLongerWantedEndsAndItsTileIsDrawnWhenWantedAgain) {
  std::vector<rt::Ref<RenderingItem>> items;
  for (int i = 0; i < 60; ++i) {  // 2 per row, 4 rows painted: 8 tiles a screen
    items.push_back(rt::New<RenderingItem>());
    grid->AddObject(items.back(), false);
  }
  items[0]->flags->letGo = false;
  ASSERT_TRUE(stepUntil([&] { return items[0]->flags->started.load(); }));
  apply(GetParam().happening);
  scheduler.advance(100ms);  // the successor starts, or the closed grid stays still
  // A render still wanted runs on until it is let go; the others end by themselves.
  if (GetParam().wanted) {
    scheduler.advance(1s);
    EXPECT_EQ(items[0]->ended, 0);
  }
  items[0]->flags->letGo = true;
  ASSERT_TRUE(stepUntil([&] { return items[0]->ended >= 1 && !grid->Previewing(); }));
  EXPECT_EQ(items[0]->withdrawn, GetParam().wanted ? 0 : 1);
  EXPECT_TRUE(app.reports.empty());
  if (!window) return;
  canvas().setScrollValue(0);
  scheduler.advance(100ms);
  ASSERT_TRUE(stepUntil([&] { return !grid->Previewing(); }));
  EXPECT_TRUE(items[0]->picture) << "drawn again once in view";
  EXPECT_EQ(items[0]->calls, GetParam().wanted ? 1 : 2);
}

INSTANTIATE_TEST_SUITE_P(
    UpdateThread, Withdrawal,
    ::testing::Values(Change{"ScrolledFarAway", Happening::scrolledFarAway, false},
                      Change{"ScrolledByARow", Happening::scrolledByARow, true},
                      Change{"Resized", Happening::resized, false},
                      Change{"Closed", Happening::closed, false}),
    [](const auto& info) { return std::string(info.param.what); });

// The slider dragged with a tile selected: every size change scrolls the selection into view,
// which starts a pass of its own at that size. Here the render thread is held meanwhile, so the
// passes pile up behind it: the large size's pass drops the pictures of the tiles far from view,
// and passes at the final size replace one another while some still wait on a render. Once the
// render thread goes on, every tile in view is drawn at the final size.
TEST_F(Withdrawal, ASizeChangeWithATileSelectedLeavesNoTileWaiting) {
  std::vector<rt::Ref<RenderingItem>> items;
  for (int i = 0; i < 70; ++i) {
    items.push_back(rt::New<RenderingItem>());
    grid->AddObject(items.back(), false);
  }
  ASSERT_TRUE(stepUntil([&] { return !grid->Previewing() && items[0]->picture; }));
  canvas().setSelectedIndex(1);
  RenderHold hold(*renderer);  // the grid's renders queue behind its job
  ASSERT_TRUE(stepUntil([&] { return hold.holding(); }));
  for (const int size : {300, 400}) {
    grid->setGridSize(size);
    scheduler.advance(60ms);
  }
  scheduler.advance(200ms);  // the large size's pass drops the far pictures and waits
  for (const int size : {300, 200, 64}) {
    grid->setGridSize(size);
    scheduler.advance(60ms);
    QCoreApplication::sendPostedEvents();
  }
  grid->Update(false);  // the knob let go
  scheduler.advance(60ms);
  hold.release();
  ASSERT_TRUE(stepUntil([&] { return !grid->Previewing(); })) << "a pass never ended";
  const int w = canvas().pictureWidth();
  for (int i : canvas().findVisibles()) {
    ASSERT_TRUE(items[i]->picture) << "tile " << i << " left waiting";
    EXPECT_EQ(items[i]->picture->Width(), w) << i;
  }
  EXPECT_TRUE(app.reports.empty());
}

// A change of the view that keeps the selected tile's row where it is scrolls nothing, so no
// scroll asks for a pass. Here it comes while a pass at a large tile size waits on the held render
// thread, after that pass has let go of the pictures far from its few tiles: the tiles the change
// brings into view are among them, and a pass must still come for them.
enum class ViewChange { tileSizeWithTheKnobLetGo, tileSizeAlone, windowGrown };
struct KeptSelection {
  const char* what;
  ViewChange change;
};
void PrintTo(const KeptSelection& kept, std::ostream* out) {
  *out << kept.what;
}

class SelectionInView : public RenderThread, public ::testing::WithParamInterface<KeptSelection> {};

TEST_P(SelectionInView, EveryTileInViewIsDrawnAtTheSizeItShows) {
  grid->setGridSize(64);  // 7 per row, 8 rows painted: 56 tiles drawn
  std::vector<rt::Ref<RenderingItem>> items;
  for (int i = 0; i < 70; ++i) {
    items.push_back(rt::New<RenderingItem>());
    grid->AddObject(items.back(), false);
  }
  ASSERT_TRUE(stepUntil([&] { return quiet() && items[55]->picture; }));
  canvas().setSelectedIndex(0);
  RenderHold hold(*renderer);  // the grid's renders queue behind its job
  ASSERT_TRUE(stepUntil([&] { return hold.holding(); }));
  grid->setGridSize(300);  // one tile a screen, tiles 0 to 8 kept
  ASSERT_TRUE(stepUntil([&] { return !items[55]->picture; })) << "far pictures kept";
  ASSERT_TRUE(grid->Previewing());
  switch (GetParam().change) {
    case ViewChange::tileSizeWithTheKnobLetGo:
    case ViewChange::tileSizeAlone:  // as a wheel over the slider sets it
      grid->setGridSize(64);
      break;
    case ViewChange::windowGrown:
      resize(500, 700);
      break;
  }
  ASSERT_EQ(canvas().scrollValue(), 0) << "the selected row stays where it was";
  hold.release();
  ASSERT_TRUE(stepUntil([&] { return quiet(); })) << "a pass never ended";
  if (GetParam().change == ViewChange::tileSizeWithTheKnobLetGo) {
    grid->Update(false);
    ASSERT_TRUE(stepUntil([&] { return quiet(); })) << "a pass never ended";
  }
  const int w = canvas().renderWidth();
  for (int i : canvas().findVisibles()) {
    ASSERT_TRUE(items[i]->picture) << "tile " << i << " left waiting";
    EXPECT_EQ(items[i]->picture->Width(), w) << i;
  }
  EXPECT_TRUE(app.reports.empty());
}

INSTANTIATE_TEST_SUITE_P(UpdateThread, SelectionInView,
                         ::testing::Values(KeptSelection{"TileSizeWithTheKnobLetGo",
                                                         ViewChange::tileSizeWithTheKnobLetGo},
                                           KeptSelection{"TileSizeAlone",
                                                         ViewChange::tileSizeAlone},
                                           KeptSelection{"WindowGrown", ViewChange::windowGrown}),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace gridtest
