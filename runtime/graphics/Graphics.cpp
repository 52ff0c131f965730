#include "runtime/graphics/Graphics.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <utility>

#include "runtime/graphics/Object2D.h"
#include "runtime/graphics/Picture.h"
#include "runtime/graphics/TextFit.h"

namespace rt {

namespace {

QString qString(const String& text) {
  return QString::fromStdString(text.toStdString());
}

// A font name as a family and the style words that may follow it ("Helvetica Bold").
QFont namedFont(const QString& name, bool& bold, bool& italic) {
  QStringList words = name.split(' ', Qt::SkipEmptyParts);
  while (words.size() > 1 && !QFontDatabase::hasFamily(words.join(' '))) {
    const QString style = words.last().toLower();
    if (style == "bold")
      bold = true;
    else if (style == "italic" || style == "oblique")
      italic = true;
    else
      break;
    words.removeLast();
  }
  return QFont(words.join(' '));
}

// Lays text out in lines no wider than wrapWidth, the first line's top at 0.
void layOut(QTextLayout& layout, double wrapWidth) {
  QTextOption option;
  option.setWrapMode(QTextOption::WordWrap);
  layout.setTextOption(option);
  layout.beginLayout();
  double top = 0;
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(wrapWidth);
    line.setPosition(QPointF(0, top));
    top += line.height();
  }
  layout.endLayout();
}

}  // namespace

// Qt's painter hands a fill of many spans to its thread pool, and an antialiased shape has a
// few spans a row: tall shapes are filled in bands this low, which keeps them on the calling
// thread with the same pixels. A plain rectangle has one span a row.
constexpr int kBandRows = 8;
constexpr int kRectBandRows = 64;

Graphics::Graphics(Picture& picture) : picture_(&picture) {}

Graphics::Graphics(QPainter& painter, int width, int height, QColor background)
    : painter_(&painter), width_(width), height_(height), background_(background) {}

bool Graphics::Exposes(int x, int y, int width, int height) const {
  return exposed_.isEmpty() || exposed_.intersects(QRect(x, y, width, height));
}

bool Graphics::ExposesAll(int x, int y, int width, int height) const {
  return exposed_.isEmpty() ||
         (QRegion(x, y, width, height).intersected(visible_) - exposed_).isEmpty();
}

int Graphics::Width() const {
  return picture_ ? picture_->Width() : width_;
}
int Graphics::Height() const {
  return picture_ ? picture_->Height() : height_;
}

QColor Graphics::qColor(Color color) const {
  return QColor(color.Red(), color.Green(), color.Blue());
}

double Graphics::PixelRatio() const {
  const QPaintDevice* target = device();
  return target ? target->devicePixelRatioF() : 1.0;
}

const QPaintDevice* Graphics::device() const {
  if (painter_) return painter_->device();
  if (picture_) return &picture_->pixels();
  return nullptr;
}

// Runs draw with a painter set up for this graphics: antialiased, filling in the fore colour
// without an outline, at the current transparency. A detached graphics draws nothing.
//
// Smooth picture scaling is set only for scaled pictures: with it, even a picture drawn at its
// own size goes through the painter's general span filler, which hands tall areas to Qt's
// thread pool, rather than the direct blend of one picture onto another.
template <class Draw>
void Graphics::paint(Draw&& draw, QPainter::RenderHints hints) {
  auto run = [&](QPainter& painter) {
    painter.setRenderHints(
        QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform,
        false);
    painter.setRenderHints(hints);
    painter.setOpacity(1.0 - std::clamp(transparency_, 0.0, 100.0) / 100.0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(qColor(foreColor_));
    std::forward<Draw>(draw)(painter);
  };
  if (painter_) {
    painter_->save();
    run(*painter_);
    painter_->restore();
  } else if (picture_) {
    QPainter painter(&picture_->pixels());
    run(painter);
  }
}

void Graphics::fillPath(const QPainterPath& path) {
  const QRectF box = path.boundingRect();
  paint([&](QPainter& p) {
    const QTransform& t = p.deviceTransform();
    const bool whole = t.type() <= QTransform::TxTranslate && t.dx() == std::floor(t.dx()) &&
                       t.dy() == std::floor(t.dy());
    if (!whole || box.height() <= kBandRows) {
      p.drawPath(path);
      return;
    }
    const QRect span = box.toAlignedRect();
    for (int top = span.top(); top < span.bottom() + 1; top += kBandRows) {
      p.save();
      p.setClipRect(QRect(span.left(), top, span.width(), kBandRows), Qt::IntersectClip);
      p.drawPath(path);
      p.restore();
    }
  });
}

bool Graphics::onPixelGrid(double x, double y, double width, double height) const {
  const auto whole = [](double v) { return v == std::floor(v) && std::abs(v) < 1e9; };
  if (!whole(x) || !whole(y) || !whole(width) || !whole(height)) return false;
  if (!painter_) return true;
  const QTransform& t = painter_->deviceTransform();
  return t.type() <= QTransform::TxTranslate && whole(t.dx()) && whole(t.dy());
}

void Graphics::FillRect(double x, double y, double width, double height) {
  if (width <= 0 || height <= 0) return;
  // A rectangle on whole pixels covers them fully, so it is filled as such: an opaque one by
  // plain stores, without the antialiasing rasteriser and its spans.
  if (onPixelGrid(x, y, width, height)) {
    const QRect rect(static_cast<int>(x), static_cast<int>(y), static_cast<int>(width),
                     static_cast<int>(height));
    const QColor colour = qColor(foreColor_);
    // A translucent one blends a span per row: a few rows at a time keeps it on this thread.
    const int rows = transparency_ > 0 ? kRectBandRows : rect.height();
    paint(
        [&](QPainter& p) {
          for (int top = rect.top(); top <= rect.bottom(); top += rows)
            p.fillRect(
                QRect(rect.left(), top, rect.width(), std::min(rows, rect.bottom() + 1 - top)),
                colour);
        },
        {});
    return;
  }
  QPainterPath path;
  path.addRect(x, y, width, height);
  fillPath(path);
}

void Graphics::DrawRect(double x, double y, double width, double height) {
  if (width <= 0 || height <= 0) return;
  // The frame is the rectangle less its inside, filled at once so that corners are not
  // covered twice at a partial transparency.
  QPainterPath frame;
  frame.setFillRule(Qt::OddEvenFill);
  frame.addRect(x, y, width, height);
  if (width > 2 * penWidth_ && height > 2 * penHeight_)
    frame.addRect(x + penWidth_, y + penHeight_, width - 2 * penWidth_, height - 2 * penHeight_);
  fillPath(frame);
}

void Graphics::ClearRect(double x, double y, double width, double height) {
  if (width <= 0 || height <= 0) return;
  QColor blank = background_;
  if (picture_) blank = picture_->hasAlphaChannel() ? QColor(Qt::transparent) : QColor(Qt::white);
  paint([&](QPainter& p) {
    p.setOpacity(1.0);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(QRectF(x, y, width, height), blank);
  });
}

void Graphics::FillRoundRect(double x, double y, double width, double height, double arcWidth,
                             double arcHeight) {
  if (width <= 0 || height <= 0) return;
  QPainterPath path;
  path.addRoundedRect(x, y, width, height, arcWidth / 2, arcHeight / 2);
  fillPath(path);
}

void Graphics::DrawRoundRect(double x, double y, double width, double height, double arcWidth,
                             double arcHeight) {
  if (width <= 0 || height <= 0) return;
  QPainterPath frame;
  frame.setFillRule(Qt::OddEvenFill);
  frame.addRoundedRect(x, y, width, height, arcWidth / 2, arcHeight / 2);
  // The inner edge follows the outer one at the pen's distance.
  if (width > 2 * penWidth_ && height > 2 * penHeight_)
    frame.addRoundedRect(x + penWidth_, y + penHeight_, width - 2 * penWidth_,
                         height - 2 * penHeight_, std::max(0.0, arcWidth / 2 - penWidth_),
                         std::max(0.0, arcHeight / 2 - penHeight_));
  fillPath(frame);
}

void Graphics::DrawLine(double x1, double y1, double x2, double y2) {
  if (x2 < x1) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const double w = penWidth_, h = penHeight_;
  // The pen rectangle swept from one end to the other: a hexagon, going right and down or up.
  QPolygonF sweep;
  if (y2 >= y1)
    sweep << QPointF(x1, y1) << QPointF(x1 + w, y1) << QPointF(x2 + w, y2)
          << QPointF(x2 + w, y2 + h) << QPointF(x2, y2 + h) << QPointF(x1, y1 + h);
  else
    sweep << QPointF(x1, y1 + h) << QPointF(x1, y1) << QPointF(x2, y2) << QPointF(x2 + w, y2)
          << QPointF(x2 + w, y2 + h) << QPointF(x1 + w, y1 + h);
  QPainterPath path;
  path.addPolygon(sweep);
  fillPath(path);
}

void Graphics::DrawPicture(const Ref<Picture>& picture, double x, double y) {
  const QImage image = picture->toImage();
  paint([&](QPainter& p) { p.drawImage(QPointF(x, y), image); }, QPainter::Antialiasing);
}

void Graphics::DrawPicture(const Ref<Picture>& picture, double x, double y, double destWidth,
                           double destHeight, double sourceX, double sourceY, double sourceWidth,
                           double sourceHeight) {
  const QImage image = picture->toImage();
  if (destWidth <= 0 || destHeight <= 0 || sourceWidth <= 0 || sourceHeight <= 0) return;
  paint([&](QPainter& p) {
    p.drawImage(QRectF(x, y, destWidth, destHeight), image,
                QRectF(sourceX, sourceY, sourceWidth, sourceHeight));
  });
}

QFont Graphics::font() const {
  const QString name = qString(textFont_);
  bool bold = bold_, italic = italic_;
  QFont font;
  if (name.isEmpty() || name == "System")
    font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  else if (name == "SmallSystem")
    font = QFontDatabase::systemFont(QFontDatabase::SmallestReadableFont);
  else
    font = namedFont(name, bold, italic);
  font.setBold(bold);
  font.setItalic(italic);
  if (textSize_ > 0) {
    double pixels = textSize_;
    if (textUnit_ == kInch)
      pixels *= 72;
    else if (textUnit_ == kMillimetre)
      pixels *= 72 / 25.4;
    const QPaintDevice* target = device();
    const int dpi = target ? target->logicalDpiY() : 72;
    font.setPointSizeF(pixels * 72 / dpi);
  }
  return font;
}

void Graphics::DrawString(const String& text, double x, double y, double wrapWidth, bool condense) {
  QString line = qString(text);
  const QFont f = font();
  if (wrapWidth <= 0 || condense) {
    if (wrapWidth > 0) {
      // A name in the line gives up its middle first, so the words around it still show.
      const QFontMetricsF metrics(f, device());
      const QString fitted = elideIsolated(line, metrics, wrapWidth);
      line = metrics.elidedText(fitted.isEmpty() ? line : fitted, Qt::ElideRight, wrapWidth);
    }
    paint([&](QPainter& p) {
      p.setFont(f);
      p.setPen(qColor(foreColor_));
      p.drawText(QPointF(x, y), line);
    });
    return;
  }
  QTextLayout layout(line, f, device());
  layOut(layout, wrapWidth);
  if (layout.lineCount() == 0) return;
  const double ascent = layout.lineAt(0).ascent();
  paint([&](QPainter& p) {
    p.setPen(qColor(foreColor_));
    layout.draw(&p, QPointF(x, y - ascent));
  });
}

double Graphics::StringWidth(const String& text) const {
  return QFontMetricsF(font(), device()).horizontalAdvance(qString(text));
}

double Graphics::StringHeight(const String& text, double wrapWidth) const {
  if (wrapWidth <= 0) return QFontMetricsF(font(), device()).height();
  QTextLayout layout(qString(text), font(), device());
  layOut(layout, wrapWidth);
  return layout.boundingRect().height();
}

int Graphics::TextAscent() const {
  return QFontMetrics(font(), device()).ascent();
}

void Graphics::DrawObject(const Ref<Object2D>& object, double x, double y) {
  const Object2D& shape = *object;
  paint([&](QPainter& p) {
    p.translate(x, y);
    shape.paint(p);
  });
}

void Graphics::DrawCautionIcon(double x, double y) {
  QPainterPath sign(QPointF(16, 2.5));
  sign.lineTo(30.5, 28.5);
  sign.lineTo(1.5, 28.5);
  sign.closeSubpath();
  QPainterPath mark;
  mark.addRoundedRect(14.25, 10, 3.5, 12, 1.5, 1.5);
  mark.addEllipse(QPointF(16, 25), 1.9, 1.9);
  paint([&](QPainter& p) {
    p.translate(x, y);
    p.setPen(QPen(QColor(0x8a, 0x6d, 0x00), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(0xff, 0xd2, 0x1f));
    p.drawPath(sign);
    p.fillPath(mark, Qt::black);
  });
}

}  // namespace rt
