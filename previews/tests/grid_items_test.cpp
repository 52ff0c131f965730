/*
 * Tests the grid cell that wraps a previewable item, and the rectangle it uses for hit tests.
 * CountingItem is a fake item that counts its renders and can be set to throw, so each test can
 * see which `cell.update` calls actually reach the item. WaitingItem stalls inside its render
 * until the test releases it. That lets two threads race on one size under a manual clock, with
 * every step of virtual time chosen by the test. The BoundsRect tests pin down inclusive edges: a
 * rectangle of width w covers w + 1 columns, and corners that only touch still count as
 * overlapping.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>

#include "previews/BoundsRect.h"
#include "previews/PreviewObject.h"
#include "runtime/threads/JobThread.h"
#include "runtime/threads/ManualClock.h"
#include "runtime/threads/Scheduler.h"
#include "runtime/threads/tests/support/FunctionThread.h"

namespace {

// Fake item with a public counter. `calls` goes up on every entry, including one that then throws,
// so a test can count attempts and not only successes.
class CountingItem : public PreviewableObject {
 public:
  void update(int w, int h) override {
    ++calls;
    // The throw comes after the count and before `lastW`/`lastH` are written, so a failed render
    // leaves the previous size recorded.
    if (fail) throw std::runtime_error("render failed");
    lastW = w;
    lastH = h;
  }
  rt::Ref<rt::Picture> currentImage() override { return picture; }
  void dropPicture() override { picture = nullptr; }
  bool showShadow() override { return shadow; }

  int calls = 0;
  int lastW = 0;
  int lastH = 0;
  bool fail = false;
  bool shadow = true;
  // Starts nil. `currentImage` hands it out unchanged, and `dropPicture` clears it, so a test can
  // decide whether the cell appears to hold a picture.
  rt::Ref<rt::Picture> picture;
};

// Trace: (0,0) never reaches the item. The first 176 gives calls 1, and the repeat is skipped. 200
// gives 2, and going back to 176 gives 3. Only the last size is remembered, not every size seen.
TEST(PreviewObject, OnlyANewSizeReachesTheItem) {
  auto item = rt::New<CountingItem>();
  PreviewObject cell(item);
  cell.update(0, 0);
  EXPECT_EQ(item->calls, 0);
  cell.update(176, 176);
  cell.update(176, 176);
  EXPECT_EQ(item->calls, 1);
  cell.update(200, 200);
  cell.update(176, 176);
  EXPECT_EQ(item->calls, 3);
  EXPECT_EQ(item->lastW, 176);
}

// An item whose update waits, as a render does, until it is let go, then draws or is withdrawn.
class WaitingItem : public CountingItem {
 public:
  // Counts before it waits, so `calls` tells how many threads entered a render, even while the
  // first is still held.
  void update(int w, int h) override {
    ++calls;
    while (holding) rt::Scheduler::current().currentThread()->Sleep(1);
    // The flag is cleared before the throw, so only the first render is withdrawn and a later
    // render of the same item completes.
    if (withdraw) {
      withdraw = false;
      throw rt::JobWithdrawn();
    }
    lastW = w;
    lastH = h;
  }
  bool holding = true, withdraw = false;
};

// An update pass that a newer one replaced may still be drawing a tile: the newer pass waits for
// that drawing instead of reading and drawing the design again behind it, and draws it itself
// only when that drawing was withdrawn.
TEST(PreviewObject, AThreadAskingForTheSizeBeingDrawnWaitsForThatDrawing) {
  using namespace std::chrono_literals;
  // Runs once where the older drawing completes and once where it is withdrawn.
  for (const bool withdrawn : {false, true}) {
    rt::ManualClock clock;
    rt::Scheduler scheduler(clock);
    auto item = rt::New<WaitingItem>();
    item->withdraw = withdrawn;
    PreviewObject cell(item);
    // The older thread swallows the withdrawal so that its thread ends normally and its state can
    // be checked.
    auto older = spawn([&] {
      try {
        cell.update(176, 176);
      } catch (const rt::JobWithdrawn&) {
      }
    });
    auto newer = spawn([&] { cell.update(176, 176); });
    // Twenty 1 ms steps let both threads run. While `holding` is true the older one spins in its
    // loop, so calls stays at 1 only if the newer thread waits rather than entering the item's
    // update.
    for (int step = 0; step < 20; ++step) scheduler.advance(1ms);
    EXPECT_EQ(item->calls, 1) << "the newer waits";
    item->holding = false;
    for (int step = 0; step < 20; ++step) scheduler.advance(1ms);
    EXPECT_EQ(older->State(), rt::Thread::NotRunning);
    EXPECT_EQ(newer->State(), rt::Thread::NotRunning);
    // Withdrawn: the newer thread renders itself, giving 2 calls. Otherwise it takes the older
    // drawing, giving 1 call.
    EXPECT_EQ(item->calls, withdrawn ? 2 : 1) << withdrawn;
    EXPECT_EQ(item->lastW, 176);
  }
}

// Trace: 176 fails and throws (calls 1). 176 again is neither retried nor rethrown. 200 is retried
// (calls 2) but its failure does not throw. After a drop, 200 renders again (calls 3) and
// succeeds.
TEST(PreviewObject, AFailingItemIsReportedOnceAndTriedAgainAtANewSizeOrAfterADrop) {
  auto item = rt::New<CountingItem>();
  PreviewObject cell(item);
  item->fail = true;
  EXPECT_THROW(cell.update(176, 176), std::runtime_error);
  EXPECT_NO_THROW(cell.update(176, 176));
  EXPECT_EQ(item->calls, 1) << "the failed size is remembered";
  EXPECT_NO_THROW(cell.update(200, 200)) << "reported once";
  EXPECT_EQ(item->calls, 2);
  item->fail = false;
  cell.dropPicture();
  cell.update(200, 200);
  EXPECT_EQ(item->calls, 3);
  EXPECT_EQ(item->lastW, 200);
}

// The cell's `hasPicture` follows the item's picture. Dropping the picture lets the same size
// render again, which a plain repeat would skip.
TEST(PreviewObject, ADroppedPictureIsDrawnAgainAtTheSameSize) {
  auto item = rt::New<CountingItem>();
  PreviewObject cell(item);
  cell.update(176, 176);
  item->picture = rt::New<rt::Picture>(4, 4);
  EXPECT_TRUE(cell.hasPicture());
  cell.dropPicture();
  EXPECT_FALSE(cell.hasPicture());
  cell.update(176, 176);
  EXPECT_EQ(item->calls, 2);
}

TEST(PreviewObject, PassesPictureAndShadowThrough) {
  auto item = rt::New<CountingItem>();
  PreviewObject cell(item);
  EXPECT_TRUE(cell.currentImage().isNil());
  item->picture = rt::New<rt::Picture>(4, 4);
  item->shadow = false;
  EXPECT_EQ(cell.currentImage(), item->picture);
  EXPECT_FALSE(cell.DrawShadow());
  EXPECT_EQ(cell.previewed(), item);
}

// `update(0,0)` never touches the item, so a nil item goes unnoticed until a real size is asked
// for.
TEST(PreviewObject, ANilItemRaisesOnlyWhereTheItemIsNeeded) {
  PreviewObject cell(nullptr);
  EXPECT_THROW(cell.currentImage(), rt::NilObjectException);
  EXPECT_THROW(cell.DrawShadow(), rt::NilObjectException);
  EXPECT_NO_THROW(cell.update(0, 0));
  EXPECT_THROW(cell.update(1, 1), rt::NilObjectException);
}

// The zero-size rectangle at the origin still contains (0,0), because its edges are inclusive.
TEST(PreviewObject, ANewCellSitsAtTheOrigin) {
  PreviewObject cell(rt::New<CountingItem>());
  EXPECT_TRUE(cell.hit(0, 0));
  EXPECT_FALSE(cell.hit(1, 0));
  EXPECT_TRUE(cell.inside(BoundsRect(-5, -5, 5, 5)));
  EXPECT_FALSE(cell.inside(BoundsRect(1, 1, 5, 5)));
}

// `getBounds` is taken before `setBounds` and still shows the new values. Right is 10 + 100 = 110
// and bottom is 20 + 50 = 70, both hit inclusively, and one pixel past either misses.
TEST(PreviewObject, BoundsAreTheLiveRectangle) {
  PreviewObject cell(rt::New<CountingItem>());
  auto bounds = cell.getBounds();
  cell.setBounds(10, 20, 100, 50);
  EXPECT_EQ(bounds->right(), 110);
  EXPECT_EQ(bounds->bottom(), 70);
  EXPECT_TRUE(cell.hit(110, 70));
  EXPECT_FALSE(cell.hit(111, 70));
  EXPECT_FALSE(cell.hit(10, 71));
}

// One row of the table: the two rectangles, and the expected answers of `a.isOverlapping(b)` and
// `a.isInsideRect(b)`.
struct OverlapCase {
  BoundsRect a, b;
  bool overlaps, inside;
};

TEST(BoundsRect, OverlapAndContainment) {
  // Each rectangle is left, top, width, height. The first row overlaps because (10,10) lies on
  // both inclusive edges.
  const OverlapCase cases[] = {
      {{0, 0, 10, 10}, {10, 10, 5, 5}, true, false},   // shared corner
      {{0, 0, 10, 10}, {11, 0, 5, 5}, false, false},   // one column apart
      {{2, 2, 3, 3}, {0, 0, 10, 10}, true, true},      // within
      {{0, 0, 10, 10}, {0, 0, 10, 10}, true, true},    // itself
      {{0, 0, 10, 10}, {2, 2, 3, 3}, true, false},     // around
      {{0, 0, 10, 10}, {-5, 10, 30, 1}, true, false},  // along the bottom edge
  };
  for (const auto& c : cases) {
    // The two left edges are printed so a failing row can be identified.
    EXPECT_EQ(c.a.isOverlapping(c.b), c.overlaps) << c.a.left << "," << c.b.left;
    EXPECT_EQ(c.a.isInsideRect(c.b), c.inside) << c.a.left << "," << c.b.left;
  }
}

// `setRight(4)` with left 10 gives width 4 − 10 = −6, and `setBottom(30)` with top 20 gives height
// 10. A negative width then hits no x at all.
TEST(BoundsRect, RightAndBottomWriteTheSize) {
  BoundsRect r(10, 20, 5, 5);
  r.setRight(4);
  r.setBottom(30);
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.width, -6);
  EXPECT_EQ(r.height, 10);
  for (int x = -20; x <= 20; ++x) EXPECT_FALSE(r.isPointInside(x, 25));
}

// Width 3 from x = 0 hits x = 0, 1, 2 and 3: four columns out of the nine tried.
TEST(BoundsRect, AWidthOfWHitsWPlusOneColumns) {
  BoundsRect r(0, 0, 3, 0);
  int hits = 0;
  for (int x = -2; x <= 6; ++x) hits += r.isPointInside(x, 0);
  EXPECT_EQ(hits, 4);
}

}  // namespace
