// A repaint of the grid draws what earlier ones drew, and only copies pictures at their own size.
#include <QCoreApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>

#include "GridFixture.h"
#include "ScaledDraws.h"
#include "runtime/threads/tests/support/StepUntil.h"

namespace gridtest {
namespace {

class Repaint : public GridFixture {
 protected:
  QRect slotOf(int i) {
    const int w = canvas().previewWidth(), h = canvas().previewHeight();
    const QPoint centre = centreOf(i);
    return {centre.x() - w / 2, centre.y() - h / 2, w, h};
  }
  // Paints only that part of the canvas, as the window system asks for it.
  void paintPart(const QRect& part) {
    QImage target(canvas().widget()->size(), QImage::Format_ARGB32_Premultiplied);
    canvas().widget()->render(&target, QPoint(), QRegion(part));
  }
};

// A picture with detail to scale: a diagonal gradient with a dark cross.
void drawDetail(rt::Picture& p) {
  QPainter painter(&p.pixels());
  QLinearGradient gradient(0, 0, p.Width(), p.Height());
  gradient.setColorAt(0, QColor(0xE0, 0x30, 0x30));
  gradient.setColorAt(1, QColor(0x30, 0x60, 0xE0));
  painter.fillRect(p.pixels().rect(), gradient);
  painter.fillRect(p.Width() / 2 - 1, 0, 3, p.Height(), Qt::black);
  painter.fillRect(0, p.Height() / 2 - 1, p.Width(), 3, Qt::black);
}

// Each channel within one step, for the rounding of translucent layers blended in another order.
void expectClose(const QImage& shot, const QImage& expected, const QRect& area) {
  int worst = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) {
      const QRgb a = shot.pixel(x, y), b = expected.pixel(x, y);
      worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                        std::abs(qBlue(a) - qBlue(b))});
    }
  EXPECT_LE(worst, 1);
}

TEST_F(Repaint, ATileShowsItsPictureOverItsFiveLayerShadow) {
  auto items = addItems(1);
  items[0]->update(canvas().pictureWidth(), canvas().pictureHeight());
  drawDetail(*items[0]->picture);
  const QImage shot = paint().convertToFormat(QImage::Format_RGB32);
  const auto& b = *canvas().objects[0]->getBounds();
  ASSERT_EQ(b.width, 152);

  // The same tile drawn shape by shape, as straight onto the screen.
  QImage expected(shot.size(), QImage::Format_RGB32);
  expected.fill(QColor(0x54, 0x54, 0x54));
  QPainter p(&expected);
  p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::black);
  const int X = b.left, Y = b.top, w = b.width, h = b.height;
  const auto layer = [&](double transparency, double dx, double dy, double dw, double dh,
                         double r) {
    p.setOpacity(1 - transparency / 100);
    QPainterPath path;
    path.addRoundedRect(X + dx, Y + dy, w + dw, h + dh, r, r);
    p.drawPath(path);
  };
  layer(96, -4, 1, 8, 4, 2.5);
  layer(92, -3, 2, 6, 2, 2);
  layer(86, -2, 3, 4, 0, 1.5);
  layer(83, -1, 4, 2, -2, 1);
  layer(83, 0, 5, 0, -4, 0);
  p.setOpacity(1);
  p.drawImage(QPoint(X, Y), items[0]->picture->pixels());
  p.end();
  expectClose(shot, expected, QRect(X - 6, Y - 6, w + 12, h + 12));
}

// A picture drawn for another tile size shows cut to its tile, at its own size, until its copy
// scaled off the GUI thread comes; then the copy shows, and nothing was scaled by a paint.
TEST_F(Repaint, APictureOfAnotherSizeShowsItsCopyScaledElsewhere) {
  auto items = addItems(1);
  items[0]->update(176, 176);
  drawDetail(*items[0]->picture);
  const QImage picture = items[0]->picture->pixels().convertToFormat(QImage::Format_RGB32);
  const QImage scaled = picture.scaled(152, 152, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  // Every paint also goes through a probe that counts the pictures it draws scaled.
  int drawn = 0, scaledDraws = 0;
  const auto shot = [&] {
    ScaledDraws probe(canvas().widget()->size());
    probe.paint(*canvas().widget());
    drawn += probe.pictures();
    scaledDraws += probe.scaled();
    return paint().convertToFormat(QImage::Format_RGB32);
  };
  const QImage first = shot();
  const auto& b = *canvas().objects[0]->getBounds();
  ASSERT_EQ(b.width, 152);
  const QRect tile(b.left, b.top, b.width, b.height);
  EXPECT_EQ(first.copy(tile), picture.copy(12, 12, 152, 152));

  QImage later = first;
  repeatUntil([&] { return later.copy(tile) == scaled; },
              [&] {
                QCoreApplication::processEvents();
                later = shot();
              });
  EXPECT_EQ(later.copy(tile), scaled);
  EXPECT_GT(drawn, 0);
  EXPECT_EQ(scaledDraws, 0);
}

// Meanwhile a smaller picture (the tile grew with a knob drag) has its selection ring and shadow
// at its own size, around it, not around the empty rest of the tile.
TEST_F(Repaint, APictureShownMeanwhileIsFramedAtItsOwnSize) {
  auto items = addItems(1);
  items[0]->update(100, 100);
  drawDetail(*items[0]->picture);
  canvas().setSelectedIndex(0);
  const QImage shot = paint().convertToFormat(QImage::Format_RGB32);
  const auto& b = *canvas().objects[0]->getBounds();
  ASSERT_EQ(b.width, 152);
  const int middle = b.top + b.height / 2, left = b.left + (152 - 100) / 2;
  const auto yellow = [](QRgb c) { return qRed(c) > 200 && qGreen(c) > 170 && qBlue(c) < 120; };
  EXPECT_TRUE(yellow(shot.pixel(left - 3, middle))) << std::hex << shot.pixel(left - 3, middle);
  EXPECT_FALSE(yellow(shot.pixel(b.left - 3, middle)))
      << std::hex << shot.pixel(b.left - 3, middle);
  EXPECT_EQ(shot.copy(left, b.top + 26, 100, 100),
            items[0]->picture->pixels().convertToFormat(QImage::Format_RGB32));
}

// Closing the window, and letting the grid go, while copies are still being scaled.
TEST_F(Repaint, TheGridMayGoWhileCopiesAreScaled) {
  resize(1280, 800);
  auto items = addItems(40);
  for (auto& item : items) item->update(600, 600);
  paint();
  window->Close();
  window = nullptr;
  grid = nullptr;
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents();
  EXPECT_TRUE(app.reports.empty());
}

// Tiles, shadows, rings and placeholders are kept at the size a paint shows them, so a paint
// only copies pictures and scales none (nothing for the painter to hand to other threads).
TEST_F(Repaint, PaintingTilesScalesNoPicture) {
  auto items = addItems(200);
  // Half of them drawn for another tile size, the others waiting: placeholders.
  for (int i = 0; i < 200; i += 2) items[i]->update(176, 176);
  resize(1280, 800);
  canvas().setSelectedIndex(2);
  for (int y : {0, 176, 300, 0}) {
    grid->scrollBar().setValue(y);
    ScaledDraws probe(canvas().widget()->size());
    probe.paint(*canvas().widget());
    EXPECT_GT(probe.pictures(), 0) << y;
    EXPECT_EQ(probe.scaled(), 0) << y;
  }

  // What the probe sees of a picture drawn at twice its size, and of one moved only.
  ScaledDraws probe(QSize(100, 100));
  QPainter painter(&probe);
  QImage picture(20, 20, QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::red);
  painter.drawImage(QRectF(0, 0, 40, 40), picture);
  painter.translate(5, 5);
  painter.drawImage(QPointF(10, 10), picture);
  painter.end();
  EXPECT_EQ(probe.pictures(), 2);
  EXPECT_EQ(probe.scaled(), 1) << "the probe sees a scaled picture";
}

// The grid's timer asks for what changed since the last paint: a tile whose picture came, the
// spinner of each one still waiting, nothing more; a paint that reached only part of a tile
// whose picture came meanwhile leaves that tile to be painted again whole.
TEST_F(Repaint, ARefreshRepaintsOnlyWhatChangedOnTheScreen) {
  resize(600, 400);
  auto items = addItems(12);  // every place of the tile rows
  const int w = canvas().pictureWidth(), h = canvas().pictureHeight();
  for (int i : {0, 1, 2}) items[i]->update(w, h);
  paint();
  const QRect drawn = slotOf(0), arrives = slotOf(3), waits = slotOf(4);

  const QRegion spinners = canvas().refreshChanged();
  EXPECT_FALSE(spinners.intersects(drawn));
  EXPECT_TRUE(spinners.contains(waits.center()));
  EXPECT_LE(spinners.boundingRect().height(), 24) << "the spinners' row, not the whole tiles";

  items[3]->update(w, h);
  const QRegion arrival = canvas().refreshChanged();
  EXPECT_EQ(arrival.intersected(arrives), QRegion(arrives));
  EXPECT_FALSE(arrival.intersects(drawn));
  paintPart(arrival.boundingRect());
  EXPECT_FALSE(canvas().refreshChanged().intersects(arrives)) << "shown since";

  // A picture that comes while only its spinner is painted, and one while nothing of it is.
  items[4]->update(w, h);
  items[5]->update(w, h);
  paintPart(QRect(waits.center() - QPoint(5, 5), QSize(10, 10)));
  const QRegion whole = canvas().refreshChanged();
  EXPECT_EQ(whole.intersected(waits), QRegion(waits));
  EXPECT_EQ(whole.intersected(slotOf(5)), QRegion(slotOf(5)));
}

// The regions of the paints the canvas's widget is sent.
class PaintRecorder : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(event)->region();
    return false;
  }
  QRegion painted;
};

// The empty grid's message goes with the first tiles, by one or by a batch.
TEST_F(Repaint, TheFirstTilesRepaintTheEmptyGridsMessage) {
  resize(600, 400);
  QWidget* widget = canvas().widget();
  PaintRecorder recorder;
  widget->installEventFilter(&recorder);
  const QPoint message(widget->width() / 2, widget->height() / 2);
  for (const bool batch : {false, true}) {
    SCOPED_TRACE(batch ? "a batch" : "one tile");
    canvas().clear();
    QCoreApplication::processEvents();
    recorder.painted = QRegion();
    if (batch)
      canvas().addObjects({rt::New<FakeItem>(0)});
    else
      addItems(1);
    QCoreApplication::processEvents();
    EXPECT_TRUE(recorder.painted.contains(message));
  }
}

// Tiles added past the view change the scroll bar alone, one at a time or by batches.
TEST_F(Repaint, TilesAddedPastTheViewRepaintNoneOfTheCanvas) {
  resize(600, 400);
  addItems(30);
  QCoreApplication::processEvents();
  PaintRecorder recorder;
  canvas().widget()->installEventFilter(&recorder);
  const int maximum = grid->scrollBar().Maximum();
  addItems(10);
  canvas().addObjects({rt::New<FakeItem>(0), rt::New<FakeItem>(0)});
  QCoreApplication::processEvents();
  EXPECT_GT(grid->scrollBar().Maximum(), maximum);
  EXPECT_EQ(grid->scrollBar().Value(), 0);
  EXPECT_EQ(canvas().scrollValue(), 0);
  EXPECT_TRUE(recorder.painted.isEmpty()) << recorder.painted.boundingRect().height();
}

// The strip shows a new label, or goes, without waiting for anything else to repaint: a label
// set while a contextual menu runs comes after the press's paint.
TEST_F(Repaint, ANewLabelRepaintsTheStrip) {
  addItems(3);
  QCoreApplication::processEvents();
  QWidget* widget = canvas().widget();
  PaintRecorder recorder;
  widget->installEventFilter(&recorder);
  const QRect strip(0, widget->height() - 24, widget->width(), 24);
  for (const char* text : {"1 design: 10,720 stitches", "2 designs", ""}) {
    SCOPED_TRACE(text);
    recorder.painted = QRegion();
    grid->setLabel(text);
    QCoreApplication::processEvents();
    EXPECT_EQ(recorder.painted.intersected(strip), QRegion(strip));
  }
}

}  // namespace
}  // namespace gridtest
