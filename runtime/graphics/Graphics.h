#pragma once

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QRegion>

#include "runtime/core/Color.h"
#include "runtime/core/Object.h"
#include "runtime/core/String.h"

class QPainterPath;
class QPaintDevice;

namespace rt {

class Object2D;
class Picture;

// Draws into a picture or, during a widget's paint, through that paint's QPainter.
//
// Conventions: Transparency is a percentage (0 opaque, 100 draws nothing) applied to everything
// drawn; the pen of DrawRect, DrawRoundRect and DrawLine is PenWidth x PenHeight pixels and lies
// inside the shape's rectangle; corner arc sizes are the diameters of the corner ellipse; text
// positions give the baseline. Text sizes in points are pixels, as on a 72 dpi screen.
class Graphics : public Object {
 public:
  // Text size units.
  enum Unit { kDefault = 0, kPixel = 1, kPoint = 2, kInch = 3, kMillimetre = 4 };

  // The graphics of a picture; use Picture::Graphics, which keeps one per picture.
  explicit Graphics(Picture& picture);
  // The graphics of one paint: drawing goes through painter, ClearRect fills with background.
  Graphics(QPainter& painter, int width, int height, QColor background);

  int Width() const;
  int Height() const;

  Color ForeColor() const noexcept { return foreColor_; }
  void setForeColor(Color color) noexcept { foreColor_ = color; }
  double Transparency() const noexcept { return transparency_; }
  void setTransparency(double percent) noexcept { transparency_ = percent; }
  int PenWidth() const noexcept { return penWidth_; }
  void setPenWidth(int width) noexcept { penWidth_ = width; }
  int PenHeight() const noexcept { return penHeight_; }
  void setPenHeight(int height) noexcept { penHeight_ = height; }

  // "System" and "SmallSystem" name the desktop's general and small fonts; any other name is a
  // family, optionally followed by "Bold" and/or "Italic".
  const String& TextFont() const noexcept { return textFont_; }
  void setTextFont(const String& name) { textFont_ = name; }
  // 0 is the font's standard size.
  double TextSize() const noexcept { return textSize_; }
  void setTextSize(double size) noexcept { textSize_ = size; }
  int TextUnit() const noexcept { return textUnit_; }
  void setTextUnit(int unit) noexcept { textUnit_ = unit; }
  bool Bold() const noexcept { return bold_; }
  void setBold(bool bold) noexcept { bold_ = bold; }
  bool Italic() const noexcept { return italic_; }
  void setItalic(bool italic) noexcept { italic_ = italic; }

  void FillRect(double x, double y, double width, double height);
  void DrawRect(double x, double y, double width, double height);
  // Back to what a new target holds: white on an opaque picture, transparent on one with its
  // own alpha, the background on a paint.
  void ClearRect(double x, double y, double width, double height);
  void FillRoundRect(double x, double y, double width, double height, double arcWidth,
                     double arcHeight);
  void DrawRoundRect(double x, double y, double width, double height, double arcWidth,
                     double arcHeight);
  // The area the pen sweeps with its top-left corner running from (x1, y1) to (x2, y2).
  void DrawLine(double x1, double y1, double x2, double y2);

  void DrawPicture(const Ref<Picture>& picture, double x, double y);
  // The source rectangle of picture, scaled into the destination rectangle.
  void DrawPicture(const Ref<Picture>& picture, double x, double y, double destWidth,
                   double destHeight, double sourceX, double sourceY, double sourceWidth,
                   double sourceHeight);

  // y is the first line's baseline. With a wrap width the text breaks into lines at word
  // boundaries; with condense as well it stays on one line, shortened to fit.
  void DrawString(const String& text, double x, double y, double wrapWidth = 0,
                  bool condense = false);
  double StringWidth(const String& text) const;
  double StringHeight(const String& text, double wrapWidth) const;
  int TextAscent() const;

  // A vector shape with its origin at (x, y).
  void DrawObject(const Ref<Object2D>& object, double x, double y);
  // A 32 x 32 caution sign with its top-left corner at (x, y).
  void DrawCautionIcon(double x, double y);

  // Device pixels to a unit of drawing: the screen's scale for a paint, 1 for most pictures.
  double PixelRatio() const;

  // The picture this graphics draws into; null for the graphics of a paint.
  Picture* TargetPicture() const noexcept { return picture_; }

  // Called by the picture as it goes: from then on this graphics draws nothing.
  void detachTarget() noexcept { picture_ = nullptr; }

  // The part of a paint that reaches the screen, when it is not the whole of it, and the part
  // of the target that can show at all (what lies outside its window or under an opaque
  // neighbour never does): drawing elsewhere changes nothing on the screen.
  void setExposed(const QRegion& region, const QRegion& visible) {
    exposed_ = region;
    visible_ = visible;
  }
  // Whether drawing in the rectangle may show (it meets the exposed part), and whether all of
  // it that can show does; both true where all is exposed.
  bool Exposes(int x, int y, int width, int height) const;
  bool ExposesAll(int x, int y, int width, int height) const;

 private:
  static constexpr QPainter::RenderHints kDefaultHints =
      QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform;
  template <class Draw>
  void paint(Draw&& draw, QPainter::RenderHints hints = kDefaultHints);
  // Whether the rectangle lies on whole device pixels.
  bool onPixelGrid(double x, double y, double width, double height) const;
  void fillPath(const QPainterPath& path);
  QFont font() const;
  const QPaintDevice* device() const;
  QColor qColor(Color color) const;

  Picture* picture_ = nullptr;
  QPainter* painter_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  QColor background_;
  QRegion exposed_;
  QRegion visible_;

  Color foreColor_{0x000000};
  double transparency_ = 0;
  int penWidth_ = 1;
  int penHeight_ = 1;
  String textFont_ = "System";
  double textSize_ = 0;
  int textUnit_ = kDefault;
  bool bold_ = false;
  bool italic_ = false;
};

}  // namespace rt
