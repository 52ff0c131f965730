// Tiles on a screen at a scale (2, or a fraction such as 1.5) are drawn in the screen's device
// pixels: a tile holds detail one device pixel fine, which a picture drawn in the grid's pixels
// and enlarged to the screen's cannot. Each scale runs in a child process of its own, since Qt
// takes the scale from the environment as the application starts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "GridFixture.h"
#include "grid/PreviewCanvasGlobals.h"
#include "runtime/ui/tests/support/AtScales.h"

namespace gridtest {
namespace {

// The finest detail a picture can hold: columns one pixel wide, dark and light in turn, at
// whatever size it is drawn.
class FineItem : public FakeItem {
 public:
  void update(int w, int h) override {
    ++calls;
    picture = rt::New<rt::Picture>(w, h, 32);
    QImage& pixels = picture->pixels();
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) pixels.setPixel(x, y, x % 2 ? 0xFF202020 : 0xFFE0E0E0);
  }
};

// The share of neighbouring pixels along a row that stand clearly apart.
double contrast(const QImage& image, int row, int from, int to) {
  int apart = 0, pairs = 0;
  for (int x = from; x + 1 < to; ++x, ++pairs)
    apart += std::abs(qGray(image.pixel(x, row)) - qGray(image.pixel(x + 1, row))) > 150;
  return pairs ? double(apart) / pairs : 0;
}

class Scaled : public GridFixture {};

TEST_F(Scaled, ATileHoldsDetailOneDevicePixelFine) {
  const char* scale = test_support::scaleUnderTest();
  if (!scale) GTEST_SKIP() << "runs in a child at a scale (ScreensAtAScale)";
  const double ratio = std::atof(scale);
  ASSERT_DOUBLE_EQ(canvas().pixelRatio(), ratio);
  auto item = rt::New<FineItem>();
  grid->AddObject(item, false);
  grid->Update(true);
  scheduler.advance(2s);
  ASSERT_TRUE(item->picture);
  EXPECT_EQ(item->picture->Width(), std::lround(canvas().pictureWidth() * ratio));
  EXPECT_EQ(item->picture->Height(), std::lround(canvas().pictureHeight() * ratio));

  const QImage shot = paint();
  ASSERT_EQ(shot.width(), std::lround(canvas().Width() * ratio));
  const auto& b = *canvas().objects[0]->getBounds();
  const int row = int(std::lround((b.top + b.height / 2.0) * ratio));
  const int from = int(std::ceil(b.left * ratio)) + 2;
  const int to = int(std::floor((b.left + b.width) * ratio)) - 2;
  // Drawn in the grid's pixels and enlarged, at most every second pair would stand apart.
  EXPECT_GT(contrast(shot, row, from, to), 0.95) << "scale " << scale;

  // A placeholder is drawn at the screen's resolution too.
  item->dropPicture();
  const QImage waiting = PreviewCanvasGlobals::PC_LoadingPicture(canvas().pictureWidth(),
                                                                 canvas().pictureHeight(), 0, ratio)
                             ->toImage();
  EXPECT_EQ(waiting.width(), canvas().renderWidth());
  EXPECT_EQ(waiting.height(), canvas().renderHeight());
}

// Runs the test above in a child for each scale, and the same enlargement check on a picture
// that a screen at scale 1 would show, pixel-doubled, to show the detail it lacks.
TEST(ScreensAtAScale, TilesAreDrawnInTheScreensPixels) {
  if (test_support::scaleUnderTest()) return;
  test_support::runAtScales("Scaled.*", {"1", "1.5", "2"});
  QImage one(40, 1, QImage::Format_ARGB32_Premultiplied);
  for (int x = 0; x < 40; ++x) one.setPixel(x, 0, x % 2 ? 0xFF202020 : 0xFFE0E0E0);
  const QImage doubled = one.scaled(80, 2);
  EXPECT_LE(contrast(doubled, 0, 0, 80), 0.5);
}

}  // namespace
}  // namespace gridtest
