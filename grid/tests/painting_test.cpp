#include "GridFixture.h"

#include <gmock/gmock.h>

#include <QLoggingCategory>
#include <string_view>

#include "grid/PreviewCanvasGlobals.h"

namespace gridtest {
namespace {

class Painting : public GridFixture {};

// A strip of twelve 16 x 16 squares; square i is black in its top i + 1 rows.
rt::Ref<rt::Picture> spinnerStrip() {
  auto strip = rt::New<rt::Picture>(16, 192, 32);
  auto g = strip->Graphics();
  g->setForeColor(rt::Color(0x000000));
  for (int i = 0; i < 12; ++i) g->FillRect(0, 16 * i, 16, i + 1);
  return strip;
}

TEST_F(Painting, ThePlaceholderIsSharedPerSizeAndFrame) {
  PreviewCanvasGlobals::PC_BuildProgressAnimation(spinnerStrip());
  const auto& frames = PreviewCanvasGlobals::animFrames();
  ASSERT_EQ(frames.size(), 12u);
  PreviewCanvasGlobals::PC_BuildProgressAnimation(spinnerStrip());
  EXPECT_EQ(&PreviewCanvasGlobals::animFrames(), &frames);
  EXPECT_EQ(frames.size(), 12u);
  // Frame 11 shows the strip's square at (0, 176): black in all its twelve top rows.
  EXPECT_EQ(frames[11]->Mask()->pixels().pixelColor(8, 11).red(), 0);
  EXPECT_EQ(frames[11]->Mask()->pixels().pixelColor(8, 12).red(), 255);

  // Each frame is made once per size and kept, since every paint shows the next one.
  auto a = PreviewCanvasGlobals::PC_LoadingPicture(176, 176, 0);
  auto b = PreviewCanvasGlobals::PC_LoadingPicture(176, 176, 1);
  EXPECT_NE(b, a);
  EXPECT_NE(b->Mask()->pixels(), a->Mask()->pixels());
  EXPECT_EQ(PreviewCanvasGlobals::PC_LoadingPicture(176, 176, 0), a);
  EXPECT_NE(PreviewCanvasGlobals::PC_LoadingPicture(150, 176, 0)->Width(), a->Width());

  auto p = PreviewCanvasGlobals::PC_LoadingPicture(176, 176, 11);
  const QImage shown = p->toImage();
  EXPECT_EQ(shown.pixelColor(5, 5).alpha(), 0);      // outside the frame: see-through
  EXPECT_EQ(shown.pixelColor(10, 88).alpha(), 255);  // the frame's outline
  EXPECT_EQ(shown.pixelColor(10, 88).red(), 0xBB);
  EXPECT_EQ(shown.pixelColor(88, 80 + 11).alpha(), 255);  // the spinner's square, frame 11
  EXPECT_EQ(shown.pixelColor(88, 80 + 12).alpha(), 0);
}

// The grid's paint log: off by default; on, one line for each view in a new state.
TEST_F(Painting, EachNewViewIsLoggedWhenTheGridsDebugLinesAreOn) {
  static std::vector<std::string> lines;
  lines.clear();
  const QtMessageHandler before = qInstallMessageHandler(
      [](QtMsgType, const QMessageLogContext& context, const QString& message) {
        if (context.category && std::string_view(context.category) == "brodelle.grid")
          lines.push_back(message.toStdString());
      });
  addItems(3);
  paint();
  EXPECT_TRUE(lines.empty());
  QLoggingCategory::setFilterRules("brodelle.grid.debug=true");
  paint();
  paint();
  addItems(1);
  paint();
  QLoggingCategory::setFilterRules("");
  paint();
  qInstallMessageHandler(before);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_THAT(lines[0],
              testing::MatchesRegex("paint [0-9.]+ first 0 tiles 3 waiting 3 places [0-9]+"));
  EXPECT_THAT(lines[1],
              testing::MatchesRegex("paint [0-9.]+ first 0 tiles 4 waiting 4 places [0-9]+"));
}

TEST_F(Painting, SelectedTilesGetARingAndOthersAShadow) {
  auto items = addItems(2);
  for (auto& item : items) item->update(176, 176);
  canvas().setSelectedIndex(1);
  const QImage shot = paint();
  const auto& plain = *canvas().objects[0]->getBounds();
  const auto& ringed = *canvas().objects[1]->getBounds();
  // The ring's gold lies 3 pixels outside the selected picture; a shadow darkens below the other.
  const QColor ring = shot.pixelColor(ringed.left + 20, ringed.top - 3);
  EXPECT_EQ(ring, QColor(0xF4, 0xCD, 0x3F));
  const QColor below = shot.pixelColor(plain.left + 20, plain.bottom() + 3);
  EXPECT_LT(below.red(), 0x54);
  EXPECT_EQ(shot.pixelColor(plain.left + 20, plain.top - 3), QColor(0x54, 0x54, 0x54));
}

TEST_F(Painting, TheBandIsDrawnTranslucentOverTheTiles) {
  press(20, 20);
  move(120, 140);
  const QImage shot = paint();
  // D8D8D8 at 60 % transparency over the 545454 background.
  const QColor inside = shot.pixelColor(60, 80);
  EXPECT_NEAR(inside.red(), 0x54 + (0xD8 - 0x54) * 0.4, 2);
  release(120, 140);
  EXPECT_EQ(paint().pixelColor(60, 80), QColor(0x54, 0x54, 0x54));
}

TEST_F(Painting, FiveHundredTilesScrollAndPaintOnlyWhatIsInView) {
  auto items = addItems(500);
  for (int i = 0; i < 500; i += 3) items[i]->update(176, 176);
  resize(1280, 800);
  const int columns = canvas().tilesPerRow();
  ASSERT_EQ(columns, 7);
  EXPECT_EQ(canvas().maxScrollVal, 72 * 176 - 4 * 176);
  for (int y : {0, 1000, 5000, canvas().maxScrollVal}) {
    grid->scrollBar().setValue(y);
    EXPECT_EQ(canvas().scrollValue(), y);
    paint();
    ASSERT_FALSE(canvas().visibles.empty());
    EXPECT_EQ(canvas().visibles.front(), (y / 176) * columns);
    EXPECT_LE(canvas().visibles.size(), static_cast<std::size_t>(6 * columns));
    EXPECT_LT(canvas().visibles.back(), 500);
  }
}

}  // namespace
}  // namespace gridtest
