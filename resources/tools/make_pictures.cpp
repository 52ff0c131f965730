// Draws the interface pictures of the bundle into the folder named by the first argument.
// Every picture is drawn here from shapes, at the size its user shows it; the icons also at twice
// that size ("<name>@2x.png"), drawn from the same shapes, for screens at 200 %.
#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QString>
#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>

namespace {

using Draw = std::function<void(QPainter&, int, int)>;

// kFolder is the base colour that folder() both lightens and darkens.
const QColor kInk(52, 58, 70);
const QColor kAccent(34, 116, 214);
const QColor kFolder(84, 156, 230);

// A darker back, made of a tab and a body, is drawn first, then a lighter front that starts lower
// so a strip of the back shows above it. For the 48-pixel icon r is 44 by 39, so tab is about 7,
// the body starts 7 down and the front 12.6 down.
void folder(QPainter& p, QRectF r) {
  const double tab = r.height() * 0.18;
  QPainterPath back;
  back.addRoundedRect(QRectF(r.left(), r.top(), r.width() * 0.45, tab * 2), tab * 0.5, tab * 0.5);
  back.addRoundedRect(QRectF(r.left(), r.top() + tab, r.width(), r.height() - tab), tab * 0.4,
                      tab * 0.4);
  p.setPen(Qt::NoPen);
  p.setBrush(kFolder.darker(115));
  // simplified() merges the overlapping tab and body into one outline; under the path's default
  // odd-even fill, their overlap would otherwise be left unpainted.
  p.drawPath(back.simplified());
  QLinearGradient front(r.topLeft(), r.bottomLeft());
  front.setColorAt(0, kFolder.lighter(125));
  front.setColorAt(1, kFolder);
  p.setBrush(front);
  p.drawRoundedRect(QRectF(r.left(), r.top() + tab * 1.8, r.width(), r.height() - tab * 1.8),
                    tab * 0.4, tab * 0.4);
}

void revealIcon(QPainter& p, int w, int h) {
  // At 32 by 32 the folder spans (1,4) to (25,25), and the lens is centred at (21,21) with radius
  // 6, so it overlaps the folder's corner; the handle runs on to (30,30).
  folder(p, QRectF(1, 4, w - 8, h - 11));
  p.setPen(QPen(kInk, 2.5));
  p.setBrush(QColor(255, 255, 255, 200));
  p.drawEllipse(QPointF(w - 11, h - 11), 6, 6);
  p.setPen(QPen(kInk, 3.5, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(w - 6.5, h - 6.5), QPointF(w - 2, h - 2));
}

// A hoop with a stitched cross: the program's own picture.
void appIcon(QPainter& p, int w, int h) {
  const QPointF c(w / 2.0, h / 2.0);
  const double r = w * 0.42;
  QRadialGradient fabric(c, r);
  fabric.setColorAt(0, QColor(252, 249, 240));
  fabric.setColorAt(1, QColor(232, 225, 205));
  p.setPen(QPen(QColor(176, 128, 74), w * 0.06));
  p.setBrush(fabric);
  p.drawEllipse(c, r, r);
  // Three dashed threads cross at the centre at 0, 60 and 120 degrees, each 1.4 r long.
  const QColor threads[] = {QColor(226, 60, 60), QColor(40, 150, 90), kAccent};
  for (int t = 0; t < 3; ++t) {
    p.setPen(QPen(threads[t], w * 0.035, Qt::DashLine, Qt::RoundCap));
    const double a = std::numbers::pi * t / 3;
    const QPointF d(std::cos(a) * r * 0.7, std::sin(a) * r * 0.7);
    p.drawLine(c - d, c + d);
  }
}

void cautionIcon(QPainter& p, int w, int h) {
  QPainterPath triangle;
  // At 64 by 64 the apex is at (32, 3.84) and the base lies at y 57.6; the mark's bar and dot sit
  // on the centre line.
  triangle.moveTo(w / 2.0, h * 0.06);
  triangle.lineTo(w * 0.96, h * 0.9);
  triangle.lineTo(w * 0.04, h * 0.9);
  triangle.closeSubpath();
  QLinearGradient fill(0, 0, 0, h);
  fill.setColorAt(0, QColor(255, 214, 64));
  fill.setColorAt(1, QColor(245, 170, 20));
  p.setPen(QPen(QColor(150, 100, 10), w * 0.05, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(fill);
  p.drawPath(triangle);
  p.setPen(Qt::NoPen);
  p.setBrush(kInk);
  p.drawRoundedRect(QRectF(w * 0.455, h * 0.3, w * 0.09, h * 0.34), w * 0.04, w * 0.04);
  p.drawEllipse(QPointF(w / 2.0, h * 0.76), w * 0.055, w * 0.055);
}

void thumb(QPainter& p, int w, int h, bool pressed) {
  QLinearGradient g(0, 0, 0, h);
  g.setColorAt(0, pressed ? QColor(200, 204, 212) : QColor(252, 252, 253));
  g.setColorAt(1, pressed ? QColor(170, 175, 186) : QColor(218, 221, 227));
  p.setPen(QPen(QColor(120, 126, 138), 1));
  p.setBrush(g);
  // The ellipse is inset by half a pixel so the 1-pixel pen lies on pixel centres and stays inside
  // the 14 by 14 image.
  p.drawEllipse(QRectF(0.5, 0.5, w - 1, h - 1));
}

void thumbN(QPainter& p, int w, int h) {
  thumb(p, w, h, false);
}
void thumbP(QPainter& p, int w, int h) {
  thumb(p, w, h, true);
}

// The track: a groove of w pixels, rounded at the side given (-1 left, 1 right, 0 none).
void track(QPainter& p, int w, int h, int rounded) {
  // The groove is wider than the image so that only the wanted end shows. For the left piece (w 5)
  // it runs from 0.5 to 9, cutting off its right end. For the fill (w 1) it runs from -4 to 5, so
  // only the straight middle remains.
  const QRectF groove(rounded < 0 ? 0.5 : -4, 0.5, w + (rounded == 0 ? 8 : 3.5), h - 1);
  QLinearGradient g(0, 0, 0, h);
  g.setColorAt(0, QColor(150, 155, 165));
  g.setColorAt(1, QColor(200, 204, 212));
  p.setPen(QPen(QColor(110, 115, 126), 1));
  p.setBrush(g);
  p.drawRoundedRect(groove, h / 2.0, h / 2.0);
}

void trackLeft(QPainter& p, int w, int h) {
  track(p, w, h, -1);
}
void trackFill(QPainter& p, int w, int h) {
  track(p, w, h, 0);
}
void trackRight(QPainter& p, int w, int h) {
  // Mirrors x to w minus x, so the left-rounded groove becomes the right end.
  p.translate(w, 0);
  p.scale(-1, 1);
  track(p, w, h, -1);
}

// A framed landscape, as small or as large as the frame given.
void photo(QPainter& p, QRectF r) {
  p.setPen(QPen(kInk, 1));
  p.setBrush(Qt::white);
  p.drawRect(r);
  QPainterPath hills;
  hills.moveTo(r.left() + 1, r.bottom() - 1);
  hills.lineTo(r.left() + r.width() * 0.4, r.top() + r.height() * 0.45);
  hills.lineTo(r.left() + r.width() * 0.6, r.top() + r.height() * 0.7);
  hills.lineTo(r.left() + r.width() * 0.75, r.top() + r.height() * 0.55);
  hills.lineTo(r.right() - 1, r.bottom() - 1);
  hills.closeSubpath();
  p.setPen(Qt::NoPen);
  p.setBrush(kInk);
  p.drawPath(hills);
  p.drawEllipse(QPointF(r.left() + r.width() * 0.72, r.top() + r.height() * 0.3), r.height() * 0.12,
                r.height() * 0.12);
}

void photoSmall(QPainter& p, int w, int h) {
  // The 9 by 7 frame is centred in the 17 by 14 picture with its top-left at (4, 3.5); the large
  // one fills the picture less half a pixel on each side.
  photo(p, QRectF(w / 2.0 - 4.5, h / 2.0 - 3.5, 9, 7));
}
void photoLarge(QPainter& p, int w, int h) {
  photo(p, QRectF(0.5, 0.5, w - 1, h - 1));
}

void folderIcon(QPainter& p, int w, int h) {
  folder(p, QRectF(2, 5, w - 4, h - 9));
}

// Twelve frames of twelve spokes, black on white: black shows through the mask, white hides.
void spinner(QPainter& p, int w, int h) {
  p.fillRect(0, 0, w, h, Qt::white);
  // The frames are w by w squares stacked downward: 192 / 16 gives 12.
  const int frames = h / w;
  for (int f = 0; f < frames; ++f) {
    const QPointF c(w / 2.0, f * w + w / 2.0);
    for (int s = 0; s < 12; ++s) {
      // age counts how many steps a spoke trails the frame's lead spoke (s equal to f), which is
      // the darkest at grey 30. Each step back adds 19, so in frame 3 spoke 1 has age 2 and grey
      // 68, and the oldest reaches 239.
      const int age = (f - s + 12) % 12;
      const int grey = std::min(255, 30 + age * 19);
      // Spoke 0 points straight up, and with y growing downward the later spokes go clockwise;
      // each runs from 3.52 to 7.04 pixels out at w 16.
      const double a = 2 * std::numbers::pi * s / 12 - std::numbers::pi / 2;
      const QPointF d(std::cos(a), std::sin(a));
      p.setPen(QPen(QColor(grey, grey, grey), 1.6, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(c + d * (w * 0.22), c + d * (w * 0.44));
    }
  }
}

void topShadow(QPainter& p, int w, int h) {
  QLinearGradient g(0, 0, 0, h);
  // Alpha 90 at the top fades to 0 at the bottom across the strip's 6 rows.
  g.setColorAt(0, QColor(0, 0, 0, 90));
  g.setColorAt(1, QColor(0, 0, 0, 0));
  p.fillRect(0, 0, w, h, g);
}

// A file leaving through an arrow: open with another program.
void launchIcon(QPainter& p, int w, int h) {
  p.setPen(QPen(kInk, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(QColor(250, 250, 250));
  p.drawRoundedRect(QRectF(3, 7, w - 12, h - 10), 3, 3);
  p.setPen(QPen(kAccent, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawLine(QPointF(11, h - 11), QPointF(w - 4, 4));
  p.drawLine(QPointF(w - 13, 4), QPointF(w - 4, 4));
  p.drawLine(QPointF(w - 4, 4), QPointF(w - 4, 13));
}

void eyeIcon(QPainter& p, int w, int h) {
  QPainterPath eye;
  eye.moveTo(2, h / 2.0);
  eye.quadTo(w / 2.0, 2, w - 2, h / 2.0);
  eye.quadTo(w / 2.0, h - 2, 2, h / 2.0);
  p.setPen(QPen(kInk, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::white);
  p.drawPath(eye);
  p.setPen(Qt::NoPen);
  p.setBrush(kAccent);
  p.drawEllipse(QPointF(w / 2.0, h / 2.0), 6.5, 6.5);
  p.setBrush(kInk);
  p.drawEllipse(QPointF(w / 2.0, h / 2.0), 3, 3);
  p.setBrush(Qt::white);
  p.drawEllipse(QPointF(w / 2.0 - 2, h / 2.0 - 2), 1.2, 1.2);
}

// Holds a picture's file name, its logical size in pixels, the function that draws it at that
// size, and whether an @2x file is made as well.
struct PictureSpec {
  const char* name;
  int width;
  int height;
  Draw draw;
  bool twice = false;  // also drawn at twice the size
};

// The picture at `scale` times its size, its shapes scaled with it.
QImage drawn(const PictureSpec& picture, int scale) {
  // The image is cleared to transparent because a new QImage's pixels are not initialised.
  QImage image(picture.width * scale, picture.height * scale, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  // The draw function still gets the logical width and height, so at scale 2 its fixed pixel
  // offsets, such as w minus 11, double along with the size.
  painter.scale(scale, scale);
  picture.draw(painter, picture.width, picture.height);
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  // Only entries marked true also get a file at twice the size.
  const PictureSpec pictures[] = {
      {"FinderIcon32", 32, 32, revealIcon, true},
      {"Icon3", 512, 512, appIcon},
      {"AlertCautionIcon64", 64, 64, cautionIcon, true},
      {"TexturedSliderThumbN", 14, 14, thumbN},
      {"TexturedSliderThumbP", 14, 14, thumbP},
      {"TexturedSliderTrackLeft", 5, 6, trackLeft},
      {"TexturedSliderTrackFill", 1, 6, trackFill},
      {"TexturedSliderTrackRight", 5, 6, trackRight},
      {"TexturedSliderPhotoSmall", 17, 14, photoSmall},
      {"TexturedSliderPhotoLarge", 17, 14, photoLarge},
      {"GenericFolderIconLG", 48, 48, folderIcon, true},
      {"SpinnerFlat2", 16, 192, spinner},
      {"TopShadow", 2560, 6, topShadow},
      {"Launch32a", 32, 32, launchIcon, true},
      {"Eye32a", 32, 32, eyeIcon, true},
  };
  for (const PictureSpec& picture : pictures) {
    for (int scale = 1; scale <= (picture.twice ? 2 : 1); ++scale) {
      const QString path =
          QString::fromLocal8Bit(argv[1]) + "/" + picture.name + (scale == 2 ? "@2x" : "") + ".png";
      // The first failed save ends the run with status 1, and pictures already written stay in the
      // folder.
      if (!drawn(picture, scale).save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 1;
      }
    }
  }
  return 0;
}
