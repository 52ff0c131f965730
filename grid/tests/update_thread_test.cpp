#include "GridFixture.h"

#include "grid/PC_UpdateThread.h"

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
  EXPECT_EQ(items[0]->picture->Width(), 200);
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
  for (auto& item : items) EXPECT_EQ(item->picture->Width(), 100);
  EXPECT_EQ(items[3]->calls, 1);
  EXPECT_FALSE(grid->Previewing());
  EXPECT_FALSE(canvas().needsUpdate);
}

TEST_F(UpdateThread, AnAbortedThreadEndingLateLeavesItsSuccessorInPlace) {
  auto items = addItems(1, 10);  // 100 ms for the only tile
  grid->Update(true);
  scheduler.advance(60ms);  // the first thread renders from 50 ms on
  grid->Update(true);
  scheduler.advance(50ms);  // the second starts at 110 ms and renders too
  scheduler.advance(45ms);  // the first ends its last tile at 150 ms
  EXPECT_EQ(items[0]->finished, 1);
  EXPECT_TRUE(grid->Previewing());
  settle();
  EXPECT_FALSE(grid->Previewing());
  EXPECT_EQ(items[0]->finished, 2);
}

TEST_F(UpdateThread, AFailingTileIsReportedOnceAndSkipped) {
  auto items = addItems(4);
  items[1]->throws = true;
  settle();
  EXPECT_EQ(items[0]->finished, 1);
  EXPECT_EQ(items[2]->finished, 1);
  EXPECT_EQ(items[3]->finished, 1);
  ASSERT_EQ(app.reports.size(), 1u);
  EXPECT_EQ(app.reports[0], "cannot render");
  EXPECT_FALSE(grid->Previewing());
  // Later passes leave the failed tile alone at that size, and a new size reports nothing new.
  for (int pass = 0; pass < 3; ++pass) {
    grid->Update(true);
    settle();
  }
  EXPECT_EQ(items[1]->calls, 1);
  grid->setGridSize(200);
  grid->Update(false);
  settle();
  EXPECT_EQ(items[1]->calls, 2);
  EXPECT_EQ(app.reports.size(), 1u);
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

}  // namespace
}  // namespace gridtest
