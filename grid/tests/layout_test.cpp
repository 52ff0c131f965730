#include "GridFixture.h"

#include <algorithm>
#include <cstdlib>

namespace gridtest {
namespace {

class Layout : public GridFixture {};

struct LayoutCase {
  int width, height, tile, tiles;
  int columns, hsep, page, maximum;
};

TEST_F(Layout, ColumnsGapsAndScrollRange) {
  const LayoutCase cases[] = {
      {483, 398, 176, 5, 2, 43, 352, 176}, {483, 398, 176, 4, 2, 43, 352, 0},
      {483, 398, 176, 1, 2, 43, 352, 0},   {483, 398, 176, 0, 2, 43, 352, 0},
      {100, 398, 176, 5, 0, 100, 352, 0},  // narrower than a tile: nothing to scroll
      {483, 100, 176, 5, 2, 43, 0, 528},   // lower than a tile: row by row
      {1000, 600, 50, 100, 15, 2, 576, 0}, {800, 600, 200, 30, 4, 0, 600, 1000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " tile " << c.tile);
    canvas().clear();
    addItems(c.tiles);
    resize(c.width + 17, c.height + 2);
    grid->setGridSize(c.tile);
    ASSERT_EQ(canvas().Width(), c.width);
    EXPECT_EQ(canvas().tilesPerRow(), c.columns);
    EXPECT_EQ(canvas().maxScrollVal, c.maximum);
    EXPECT_EQ(grid->scrollBar().Maximum(), c.maximum);
    EXPECT_EQ(grid->scrollBar().PageStep(), c.page);
    paint();
    if (c.tiles > 1 && c.columns > 1) {
      // The second tile's cell starts at hsep + tile + hsep; its picture is centred in it.
      const int tile = std::max(c.tile, 64);
      const int w = canvas().objects[1]->getBounds()->width;
      EXPECT_EQ(canvas().objects[1]->getBounds()->left, 2 * c.hsep + tile + tile / 2 - w / 2);
    }
  }
}

// A scanned folder arrives as one batch: its tiles follow the earlier ones in order, and the
// count and scroll range change once, to their final values, not once per tile.
TEST_F(Layout, ABatchAppendsInOrderWithOneCountAndRangeChange) {
  const auto first = addItems(3);
  std::vector<int> counts, maxima;
  grid->ObjectCountChanged.attach([&](int n) { counts.push_back(n); });
  canvas().MaxScrollValue.attach([&](int m, int, int) { maxima.push_back(m); });
  std::vector<rt::Ref<PreviewableObject>> batch;
  for (int i = 0; i < 9; ++i) batch.push_back(rt::New<FakeItem>());
  grid->AddObjects(batch, true);
  EXPECT_EQ(counts, std::vector<int>{12});
  EXPECT_EQ(maxima, std::vector<int>{canvas().maxScrollVal});
  EXPECT_EQ(canvas().maxScrollVal, 4 * 176);  // six rows of two, two in view
  ASSERT_EQ(canvas().objectCount(), 12);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(canvas().objects[i]->previewed(), first[i]);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(canvas().objects[3 + i]->previewed(), batch[i]);
  grid->AddObjects({}, true);
  EXPECT_EQ(counts.size(), 1u);
}

TEST_F(Layout, ZeroColumnsPaintNothingAndFindNothing) {
  addItems(3);
  resize(100, 400);
  paint();
  EXPECT_TRUE(canvas().visibles.empty());
  EXPECT_TRUE(canvas().findVisibles().empty());
  EXPECT_EQ(grid->VisibleCount(), -1);
}

TEST_F(Layout, APictureIsScaledIntoItsTileWithAMargin) {
  auto items = addItems(1);
  items[0]->update(176, 176);
  paint();
  const auto& b = *canvas().objects[0]->getBounds();
  EXPECT_EQ(b.width, 152);
  EXPECT_EQ(b.height, 152);
  EXPECT_EQ(b.left, 43 + 12);
  EXPECT_EQ(b.top, 12);
}

TEST_F(Layout, ScrollingClampsAndScrollsRowsIntoView) {
  addItems(9);  // 5 rows of 2: maximum 5 * 176 - 352
  EXPECT_EQ(canvas().maxScrollVal, 528);
  canvas().setScrollValue(-5);
  EXPECT_EQ(canvas().scrollValue(), 0);
  canvas().setScrollValue(10000);
  EXPECT_EQ(canvas().scrollValue(), 528);
  EXPECT_EQ(grid->scrollBar().Value(), 528);
  canvas().setScrollValue(0);
  paint();
  EXPECT_EQ(canvas().visibles, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
  canvas().setScrollValue(200);  // row 1 is the first row in view, 24 pixels above the top
  EXPECT_EQ(canvas().findVisibles().front(), 2);
}

TEST_F(Layout, TheScrollBarAtItsMaximumStaysThere) {
  addItems(9);
  grid->scrollBar().setValue(grid->scrollBar().Maximum());
  EXPECT_EQ(canvas().scrollValue(), 528);
  // A new range recomputation nudges the bar; at the maximum it must not end a pixel short.
  grid->AddObject(rt::New<FakeItem>(), false);
  EXPECT_EQ(canvas().maxScrollVal, 528);
  EXPECT_EQ(canvas().scrollValue(), 528);
  EXPECT_EQ(grid->scrollBar().Value(), 528);
}

TEST_F(Layout, TileSizeHasAMinimumAndAspectRatioZeroIsOne) {
  grid->setGridSize(50);
  EXPECT_EQ(grid->GridSize(), 64);
  EXPECT_TRUE(canvas().needsUpdate);
  canvas().setAspectRatio(0);
  EXPECT_EQ(canvas().aspectRatio(), 1.0f);
  EXPECT_EQ(canvas().previewHeight(), 64);
}

TEST_F(Layout, MaxSizeAndWindowMinimumFollowTheSize) {
  int maxSize = 0;
  grid->MaxSizeChanged.attach([&](int n) { maxSize = n; });
  resize(600, 300);
  EXPECT_EQ(maxSize, 298);
  EXPECT_EQ(window->MinWidth(), 200);
  EXPECT_EQ(window->MinHeight(), 200);
}

TEST_F(Layout, EmptyGridPaintsItsMessageAndLabelShowsAfterARepaint) {
  paint();
  QImage shot = canvas().widget()->grab().toImage();
  // The message: a line of grey text on the dark background, centred across the width and
  // standing on the middle row.
  int left = shot.width(), right = -1, top = shot.height(), bottom = -1, lit = 0;
  for (int y = 0; y < shot.height(); ++y) {
    for (int x = 0; x < shot.width(); ++x) {
      const QColor c = shot.pixelColor(x, y);
      if (c.red() <= 0x80 || std::abs(c.red() - c.blue()) > 0x20) continue;
      ++lit;
      left = std::min(left, x), right = std::max(right, x);
      top = std::min(top, y), bottom = std::max(bottom, y);
    }
  }
  ASSERT_GT(lit, 100) << "a whole line of text";
  EXPECT_GT(right - left, shot.width() / 4);
  EXPECT_NEAR((left + right) / 2.0, shot.width() / 2.0, 6.0);
  const int middle = shot.height() / 2;
  EXPECT_LT(top, middle - 4);
  EXPECT_GT(top, middle - 24);
  EXPECT_GE(bottom, middle - 2) << "letters stand on the middle row";
  EXPECT_LE(bottom, middle + 6) << "only descenders go below it";
  grid->setLabel("A label");
  QImage strip = canvas().widget()->grab().toImage();
  EXPECT_LT(strip.pixelColor(240, 390).red(), 0x54);  // darker than the background
}

}  // namespace
}  // namespace gridtest
