/*
 * Tests how the grid canvas selects tiles in response to presses with modifiers, arrow keys, wheel
 * turns, band drags, double-clicks, drag-outs, removals and the Delete key. The fixture builds 20
 * tiles, records each ObjectClicked item and each SelectionChanged count, and paints once before
 * any test runs. Each test drives the canvas with press, move and release, then compares
 * selectedIndexes with what the listeners recorded. select() resets the selection and clears both
 * records, so a case's expectations count only the events its own action caused.
 */
#include "GridFixture.h"

#include <QKeyEvent>
#include <QWheelEvent>
#include <functional>

#include "runtime/ui/ModalScript.h"

namespace gridtest {
namespace {

// 20 tiles, 2 per row, the first four rows painted; the window answers True for an item.
class Selection : public GridFixture {
 protected:
  Selection() {
    items = addItems(20);
    for (auto& item : items) item->update(176, 176);
    // The handler returns true for any non-nil item; a press on empty space is recorded as a null
    // pointer.
    grid->ObjectClicked.attach([this](const rt::Ref<PreviewableObject>& item) {
      clicked.push_back(item.get());
      return !item.isNil();
    });
    grid->SelectionChanged.attach([this](int n) { changes.push_back(n); });
    // Painting here lays out the first rows before any test presses on them.
    paint();
  }

  void select(const std::vector<int>& indexes) {
    // Clearing to -1 first means the Ctrl presses only add to an empty selection; for example, {1,
    // 2, 3} leaves exactly those three selected.
    canvas().setSelectedIndex(-1);
    for (int i : indexes) {
      press(centreOf(i).x(), centreOf(i).y(), Qt::ControlModifier);
      release(centreOf(i).x(), centreOf(i).y());
    }
    // The events caused by building the starting selection are dropped, so each case sees only its
    // own.
    clicked.clear();
    changes.clear();
  }
  void key(int qtKey) {
    QKeyEvent e(QEvent::KeyPress, qtKey, Qt::NoModifier);
    // The event goes straight to the canvas handler, with no widget focus involved.
    canvas().keyPress(e);
  }

  std::vector<rt::Ref<FakeItem>> items;
  std::vector<PreviewableObject*> clicked;
  std::vector<int> changes;
};

struct PressCase {
  const char* what;
  std::vector<int> before;
  int tile;  // -1: empty space
  Qt::KeyboardModifiers mods;
  std::vector<int> after;
  // The counts SelectionChanged reports for this single press, in order; an empty list means
  // nothing was reported.
  std::vector<int> changes;
  int clickedTile;  // -2: no ObjectClicked, -1: ObjectClicked(nil)
  // Whether a band selection is still in progress after the press.
  bool band;
};

// A worked case is "shift beyond span": with {0, 2} selected, Shift on tile 5 selects 0 through 5,
// reports 6 once and sends no ObjectClicked. In "shift inside span", {2, 7} with Shift on tile 5
// collapses the selection to {5}.
TEST_F(Selection, PressTable) {
  const PressCase cases[] = {
      {"plain on unselected", {1, 2, 3}, 5, {}, {5}, {1}, 5, false},
      {"plain on selected", {1, 2, 3}, 2, {}, {1, 2, 3}, {3}, -2, false},
      {"ctrl on selected", {2, 3}, 2, Qt::ControlModifier, {3}, {1}, 3, false},
      {"ctrl on unselected", {2}, 5, Qt::ControlModifier, {2, 5}, {2}, -2, false},
      {"shift inside span", {2, 7}, 5, Qt::ShiftModifier, {5}, {1}, 5, false},
      {"shift beyond span", {0, 2}, 5, Qt::ShiftModifier, {0, 1, 2, 3, 4, 5}, {6}, -2, false},
      {"shift below span", {3, 5}, 1, Qt::ShiftModifier, {1, 2, 3, 4, 5}, {5}, -2, false},
      {"shift on nothing", {}, 4, Qt::ShiftModifier, {4}, {1}, 4, false},
      {"plain on empty space", {1, 2}, -1, {}, {}, {0}, -1, true},
      {"plain on empty space, none selected", {}, -1, {}, {}, {}, -1, true},
      {"shift on empty space", {1, 2}, -1, Qt::ShiftModifier, {1, 2}, {}, -2, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    select(c.before);
    // Cases with tile -1 press at (5, 5), which the table treats as empty space.
    const QPoint at = c.tile >= 0 ? centreOf(c.tile) : QPoint(5, 5);
    press(at.x(), at.y(), c.mods);
    EXPECT_EQ(canvas().selectedIndexes(), c.after);
    EXPECT_EQ(changes, c.changes);
    if (c.clickedTile == -2) {
      EXPECT_TRUE(clicked.empty());
    } else {
      ASSERT_EQ(clicked.size(), 1u);
      EXPECT_EQ(clicked[0], c.clickedTile < 0 ? nullptr : items[c.clickedTile].get());
    }
    EXPECT_EQ(canvas().selectionInProgress(), c.band);
    // The release comes after the checks, so they see the state straight after the press, and it
    // ends any band before the next case.
    release(at.x(), at.y());
    clicked.clear();
    changes.clear();
  }
}

TEST_F(Selection, AContextualCtrlClickKeepsTheTileAndAsksForTheMenuFirst) {
  select({2, 3});
  std::vector<std::string> order;
  grid->HandleContextualMenu.attach([&] { order.push_back("menu"); });
  grid->SelectionChanged.attach([&](int) { order.push_back("selection"); });
  // A Ctrl right-press on a selected tile must leave it selected, unlike a Ctrl left-press, and
  // the menu request must come before the selection report.
  press(centreOf(2).x(), centreOf(2).y(), Qt::ControlModifier, Qt::RightButton);
  EXPECT_EQ(canvas().selectedIndexes(), (std::vector<int>{2, 3}));
  EXPECT_EQ(order, (std::vector<std::string>{"menu", "selection"}));
}

TEST_F(Selection, ArrowKeys) {
  struct {
    int from, key, to;
  } cases[] = {{3, Qt::Key_Down, 5},  {1, Qt::Key_Up, 0},      {-1, Qt::Key_Down, 1},
               {-1, Qt::Key_Left, 0}, {19, Qt::Key_Right, 19}, {19, Qt::Key_Down, 19},
               {4, Qt::Key_Left, 3}};
  // With 2 tiles a row, Down from 3 lands on 5 and Up from 1 lands on 0. With nothing selected,
  // Down picks 1 and Left picks 0. On the last tile, 19, Right and Down stay put. Every key
  // reports its tile through ObjectClicked exactly once.
  for (const auto& c : cases) {
    canvas().setSelectedIndex(c.from);
    clicked.clear();
    key(c.key);
    EXPECT_EQ(canvas().selectedIndexes(), std::vector<int>{c.to}) << c.from << " " << c.key;
    ASSERT_EQ(clicked.size(), 1u);
    EXPECT_EQ(clicked[0], items[c.to].get());
  }
}

TEST_F(Selection, ArrowKeysOnAnEmptyGrid) {
  canvas().clear();
  key(Qt::Key_Down);
  EXPECT_EQ(canvas().selectionCount(), 0);
  // Even on an empty grid the key reports a selection count, and that count is 0.
  EXPECT_EQ(changes.back(), 0);
  EXPECT_TRUE(clicked.empty());
}

TEST_F(Selection, WheelScrollsBySteps) {
  struct {
    int notchesDown, from, to;
  } cases[] = {{1, 0, 39}, {3, 0, 119}, {-1, 100, 61}, {-1, 0, 0}, {100, 0, 1408}};
  for (const auto& c : cases) {
    canvas().setScrollValue(c.from);
    // The vertical delta is negative for notches turned down, the wheel direction that scrolls
    // content down.
    QWheelEvent e(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, -120 * c.notchesDown),
                  Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    canvas().wheel(e);
    // 10 units a notch; 50 units scroll by the height over the rows in view (398 \ 2).
    EXPECT_EQ(canvas().scrollValue(), c.to) << c.notchesDown;
  }
}

TEST_F(Selection, TheBandSelectsTheTilesItOverlaps) {
  press(2, 2);
  move(100, 100);
  // The band from (2, 2) to (100, 100) overlaps only tile 0; widening it to x = 300 reaches tile 1
  // as well.
  paint();  // the band is reported while it is painted
  EXPECT_EQ(canvas().selectedIndexes(), std::vector<int>{0});
  ASSERT_FALSE(clicked.empty());
  EXPECT_EQ(clicked.back(), items[0].get());
  move(300, 100);
  release(300, 100);
  EXPECT_EQ(canvas().selectedIndexes(), (std::vector<int>{0, 1}));
  EXPECT_FALSE(canvas().selectionInProgress());
}

TEST_F(Selection, ABandDraggedUpOrLeftSelectsWhatItCovers) {
  // Empty space right of the second column and between the second and third rows.
  const auto& right = *canvas().objects[3]->getBounds();
  const auto& below = *canvas().objects[5]->getBounds();
  // Both gap points lie midway between tiles, so each band starts in empty space and not on a
  // tile.
  const int gapX = (right.left + right.width + canvas().widget()->width()) / 2;
  const int gapY = (right.top + right.height + below.top) / 2;
  const QPoint first = centreOf(0);
  const struct {
    const char* way;
    QPoint from, to;
  } cases[] = {
      {"up and left", {gapX, gapY}, first},
      {"up", {first.x(), gapY}, {gapX, first.y()}},
      {"left", {gapX, first.y()}, {first.x(), gapY}},
  };
  for (const auto& c : cases) {
    canvas().setSelectedIndex(-1);
    press(c.from.x(), c.from.y());
    move(c.to.x(), c.to.y());
    release(c.to.x(), c.to.y());
    EXPECT_EQ(canvas().selectedIndexes(), (std::vector<int>{0, 1, 2, 3})) << c.way;
  }
}

TEST_F(Selection, ADoubleClickOpensTheSelectedTile) {
  std::vector<PreviewableObject*> opened;
  grid->DoubleClick.attach(
      [&](const rt::Ref<PreviewableObject>& item) { opened.push_back(item.get()); });
  const auto doubleClick = [this](QPoint at) {
    QMouseEvent e(QEvent::MouseButtonDblClick, at, at, Qt::LeftButton, Qt::LeftButton, {});
    canvas().mouseDoubleClick(e);
    // The release ends the press sequence the double-click began, so the next double-click starts
    // fresh.
    release(at.x(), at.y());
  };
  doubleClick(centreOf(5));
  doubleClick({2, 2});  // empty space: nothing is selected, nothing opens
  EXPECT_EQ(opened, std::vector<PreviewableObject*>{items[5].get()});
}

TEST_F(Selection, ABandAddsWithShiftAndReplacesThePaintedTilesWithout) {
  grid->SelectAll();
  // Ctrl presses deselect these tiles from the full selection, leaving tile 2 and the unpainted
  // tiles 8 to 19.
  for (int i : {0, 1, 3, 4, 5, 6, 7}) press(centreOf(i).x(), centreOf(i).y(), Qt::ControlModifier);
  std::vector<int> unpainted;
  for (int i = 8; i < 20; ++i) unpainted.push_back(i);
  auto with = [&](std::vector<int> painted) {
    painted.insert(painted.end(), unpainted.begin(), unpainted.end());
    return painted;
  };
  ASSERT_EQ(canvas().selectedIndexes(), with({2}));
  press(2, 2, Qt::ShiftModifier);
  move(100, 100, Qt::ShiftModifier);
  release(100, 100, Qt::ShiftModifier);
  EXPECT_EQ(canvas().selectedIndexes(), with({0, 2}));
  // This band presses with Shift but moves and releases without it, and the painted tiles end up
  // with only 0 selected.
  press(2, 2, Qt::ShiftModifier);
  move(100, 100);
  release(100, 100);
  // The tiles that were not painted keep their state.
  EXPECT_EQ(canvas().selectedIndexes(), with({0}));
}

TEST_F(Selection, ATinyBandIsNeitherDrawnNorReported) {
  press(2, 2);
  // One pixel of movement is too little to count as a band.
  move(3, 3);
  release(3, 3);
  EXPECT_EQ(canvas().selectionCount(), 0);
  EXPECT_TRUE(changes.empty());
}

TEST_F(Selection, ClearSelectionRemovesTheSelectedTilesAndPrunes) {
  int count = -1;
  grid->ObjectCountChanged.attach([&](int n) { count = n; });
  canvas().clear();
  items = addItems(5);
  paint();
  select({1, 3});
  grid->ClearSelection();
  // Removing 1 and 3 from 5 tiles leaves 0, 2 and 4, now at indexes 0 to 2.
  EXPECT_EQ(count, 3);
  ASSERT_EQ(canvas().objectCount(), 3);
  EXPECT_EQ(canvas().objects[0]->previewed(), items[0]);
  EXPECT_EQ(canvas().objects[1]->previewed(), items[2]);
  EXPECT_EQ(canvas().objects[2]->previewed(), items[4]);
  EXPECT_EQ(canvas().selectionCount(), 0);
  // Every visible index must be below the new count, because a stale index would point past the
  // end.
  for (int v : canvas().visibles) EXPECT_LT(v, 3);
  // A press before the next paint must not reach the removed tiles.
  press(centreOf(0).x(), centreOf(0).y());
  EXPECT_EQ(canvas().selectedIndexes(), std::vector<int>{0});
}

TEST_F(Selection, RemovingOneTileMovesTheSelectionWithIt) {
  select({3, 5});
  // Removing unselected tile 4 shifts the selected tile 5 down to 4; removing selected tile 3 then
  // leaves only that tile, now at 3.
  canvas().clear(4);
  EXPECT_EQ(canvas().selectedIndexes(), (std::vector<int>{3, 4}));
  canvas().clear(3);
  EXPECT_EQ(canvas().selectedIndexes(), (std::vector<int>{3}));
  canvas().clear();
  EXPECT_EQ(canvas().selectionCount(), 0);
  EXPECT_TRUE(canvas().visibles.empty());
}

TEST_F(Selection, TheDragOutStartsOnceAfterFivePixels) {
  int drags = 0;
  canvas().MouseDrag.attach([&](int, int, const PreviewCanvas::Cells& cells) {
    ++drags;
    EXPECT_EQ(cells.size(), 1u);
  });
  const QPoint c = centreOf(2);
  press(c.x(), c.y());
  // A move of 4 pixels on each axis starts no drag; 5 pixels on one axis does, and later moves
  // start no second drag.
  move(c.x() + 4, c.y() + 4);
  EXPECT_EQ(drags, 0);
  move(c.x() + 5, c.y());
  EXPECT_EQ(drags, 1);
  move(c.x() + 30, c.y() + 30);
  EXPECT_EQ(drags, 1);
}

TEST_F(Selection, EveryOtherChangeOfTheSelectionIsReportedOnce) {
  const struct {
    const char* what;
    std::vector<int> before;
    std::function<void()> change;
    std::vector<int> changes;
  } cases[] = {
      {"the selected tiles removed", {1, 3}, [&] { grid->ClearSelection(); }, {0}},
      {"select all",
       {1},
       [&] {
         grid->SelectAll();
         EXPECT_EQ(grid->SelectedItems().front(), items[0]);
       },
       {20}},
      {"select all, all selected",
       {},
       [&] { grid->SelectAll(), changes.clear(), grid->SelectAll(); },
       {}},
      {"a selected tile removed", {3, 5}, [&] { canvas().clear(3); }, {1}},
      {"another tile removed", {3, 5}, [&] { canvas().clear(4); }, {}},
      {"every tile removed", {2}, [&] { canvas().clear(); }, {0}},
  };
  for (const auto& c : cases) {
    // Each case rebuilds and repaints the 20 tiles, so earlier removals do not affect it.
    canvas().clear();
    items = addItems(20);
    for (auto& item : items) item->update(176, 176);
    paint();
    select(c.before);
    c.change();
    EXPECT_EQ(changes, c.changes) << c.what;
  }
}

TEST_F(Selection, TheDeleteKeyAsksBeforeRemoving) {
  rt::ModalScript script;
  key(Qt::Key_Delete);
  // With nothing selected, Delete shows no dialog at all.
  EXPECT_TRUE(script.records().empty());  // nothing selected
  select({1, 2});
  script.answer("No");
  // With the scripted answer No, nothing is removed; Backspace with Yes removes the two selected
  // tiles, for 18 left.
  key(Qt::Key_Delete);
  EXPECT_EQ(grid->ObjectCount(), 20);
  script.answer("Yes");
  key(Qt::Key_Backspace);
  EXPECT_EQ(grid->ObjectCount(), 18);
  ASSERT_EQ(script.records().size(), 2u);
  EXPECT_EQ(script.records()[0].message.bytes(), "Remove items?");
  ASSERT_EQ(script.records()[0].buttons.size(), 2u);
  EXPECT_EQ(script.records()[0].buttons[0].bytes(), "Yes");
  EXPECT_EQ(script.records()[0].buttons[1].bytes(), "No");
  // Other keys pass through.
  key(Qt::Key_A);
  EXPECT_EQ(script.records().size(), 2u);
}

}  // namespace
}  // namespace gridtest
