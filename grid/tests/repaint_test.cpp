// A repaint of the grid draws what earlier ones drew, and stays on the GUI thread.
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPainterPath>

#include "GridFixture.h"

namespace gridtest {
namespace {

class Repaint : public GridFixture {};

// How many times the threads Qt's painter hands tall fills to have been given a processor
// (the third figure of each thread's scheduler statistics); a thread started for a hand-over
// counts its runs from nothing.
long pooledRuns() {
  long runs = 0;
  for (const QString& task : QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile comm("/proc/self/task/" + task + "/comm");
    if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != "Thread (pooled)") continue;
    QFile stats("/proc/self/task/" + task + "/schedstat");
    if (stats.open(QIODevice::ReadOnly))
      runs += stats.readAll().split(' ').value(2).trimmed().toLong();
  }
  return runs;
}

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

TEST_F(Repaint, ATileShowsItsScaledPictureOverItsFiveLayerShadow) {
  auto items = addItems(1);
  items[0]->update(176, 176);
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
  p.drawImage(QRectF(X, Y, w, h), items[0]->picture->pixels(), QRectF(0, 0, 176, 176));
  p.end();
  expectClose(shot, expected, QRect(X - 6, Y - 6, w + 12, h + 12));
}

TEST_F(Repaint, PaintingTilesHandsNothingToOtherThreads) {
  auto items = addItems(200);
  for (int i = 0; i < 200; i += 2) items[i]->update(176, 176);  // the others wait: placeholders
  resize(1280, 800);
  canvas().setSelectedIndex(2);
  const long before = pooledRuns();
  for (int y : {0, 176, 300, 0}) {
    grid->scrollBar().setValue(y);
    paint();
  }
  EXPECT_EQ(pooledRuns(), before);

  // What the count above would see of a tall antialiased fill.
  QImage big(1280, 800, QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&big);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(Qt::black);
  painter.setOpacity(0.5);
  painter.drawEllipse(QRectF(0.5, 0.5, 1000, 700));
  painter.end();
  EXPECT_GT(pooledRuns(), before) << "the probe sees the painter's threads";
}

}  // namespace
}  // namespace gridtest
