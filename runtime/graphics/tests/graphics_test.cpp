/*
 * Checks the drawing conventions of Graphics pixel by pixel on small pictures. The tests cover
 * transparency, pens inside shapes, arc diameters, pictures drawn whole, from a source rectangle,
 * through a mask or with alpha, ClearRect, lines, text, vector shapes and groups, the caution
 * icon, and drawing through a paint's QPainter. Vector-shape tests draw into pictures with their
 * own alpha, so undrawn areas read as fully transparent.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPainter>
#include <cmath>
#include <memory>

#include "runtime/graphics/FigureShape.h"
#include "runtime/graphics/Graphics.h"
#include "runtime/graphics/Group2D.h"
#include "runtime/graphics/Picture.h"
#include "support/PictureTesting.h"

namespace {

using testing_support::GuiEnvironment;
using testing_support::shown;
// The environment is registered once for the whole run; gtest owns the object.
[[maybe_unused]] const auto* const gui = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kBlack = 0xFF000000;

QRgb at(const rt::Ref<rt::Picture>& p, int x, int y) {
  return shown(p, x, y);
}

rt::Ref<rt::Picture> white(int w, int h) {
  return rt::New<rt::Picture>(w, h, 32);
}

// Answers the picture's one Graphics, so settings made here persist for later draws on that
// picture.
rt::Ref<rt::Graphics> pen(const rt::Ref<rt::Picture>& p, rt::Color colour) {
  auto g = p->Graphics();
  g->setForeColor(colour);
  return g;
}

TEST(Graphics, TransparencyIsAPercentage) {
  struct Case {
    double transparency;
    int grey;
  };
  // 50% black over white gives about 255 × 0.5 ≈ 128 grey, and 75% gives about 191; alpha stays
  // 255 because the picture is opaque.
  for (auto [transparency, grey] : {Case{0, 0}, Case{100, 255}, Case{50, 128}, Case{75, 191}}) {
    auto p = white(4, 4);
    auto g = pen(p, rt::Color(0x000000));
    g->setTransparency(transparency);
    g->FillRect(0, 0, 4, 4);
    EXPECT_NEAR(qRed(at(p, 2, 2)), grey, 2) << transparency;
    EXPECT_EQ(qAlpha(at(p, 2, 2)), 255);
  }
}

TEST(Graphics, RectanglePenLiesInsideTheRectangle) {
  auto p = white(40, 40);
  auto g = pen(p, rt::Color(0x000000));
  g->setPenWidth(3);
  g->setPenHeight(2);
  g->DrawRect(10, 10, 20, 20);
  // A pen 3 wide and 2 high on the 20 × 20 rectangle at 10 covers x 10–12 and 27–29, and y 10–11
  // and 28–29; (13, 12) and (26, 27) lie just inside that band.
  for (auto [x, y] : {std::pair{10, 10}, {12, 20}, {27, 20}, {29, 29}, {20, 11}, {20, 28}})
    EXPECT_EQ(at(p, x, y), kBlack) << x << "," << y;
  for (auto [x, y] : {std::pair{9, 20}, {30, 20}, {20, 9}, {20, 30}, {13, 12}, {26, 27}})
    EXPECT_EQ(at(p, x, y), kWhite) << x << "," << y;
}

TEST(Graphics, TranslucentFrameCoversItsCornersOnce) {
  auto p = white(20, 20);
  auto g = pen(p, rt::Color(0x000000));
  g->setTransparency(50);
  g->setPenWidth(4);
  g->setPenHeight(4);
  g->DrawRect(0, 0, 20, 20);
  // The corner matches the middle of an edge near 128, which would fail if overlapping strokes
  // darkened the corners.
  EXPECT_EQ(at(p, 1, 1), at(p, 1, 10));
  EXPECT_NEAR(qRed(at(p, 1, 1)), 128, 2);
}

TEST(Graphics, RoundRectArcSizesAreDiameters) {
  auto p = white(40, 40);
  auto g = pen(p, rt::Color(0x000000));
  // Arc 20 is a diameter, giving a corner radius of 10 around (10, 10): (1, 1) lies 12.7 away,
  // outside it, and (4, 4) lies 8.5 away, inside it.
  g->FillRoundRect(0, 0, 40, 40, 20, 20);
  EXPECT_EQ(at(p, 1, 1), kWhite);  // cut off by the corner
  EXPECT_EQ(at(p, 4, 4), kBlack);  // inside a radius-10 corner, outside a radius-20 one
  EXPECT_EQ(at(p, 20, 0), kBlack);
  EXPECT_EQ(at(p, 39, 20), kBlack);

  auto frame = white(40, 40);
  auto fg = pen(frame, rt::Color(0x000000));
  fg->setPenWidth(3);
  fg->setPenHeight(3);
  // A 3-pixel pen covers rows 0–2 of the top edge and follows the corner curve, leaving the middle
  // white.
  fg->DrawRoundRect(0, 0, 40, 40, 20, 20);
  EXPECT_EQ(at(frame, 20, 0), kBlack);
  EXPECT_EQ(at(frame, 20, 2), kBlack);
  EXPECT_EQ(at(frame, 20, 4), kWhite);
  EXPECT_EQ(at(frame, 1, 1), kWhite);
  EXPECT_EQ(at(frame, 20, 20), kWhite);
  EXPECT_EQ(at(frame, 4, 4), kBlack);  // the pen follows the curve
}

// A 4 x 4 picture of four 2 x 2 quadrants: red, green / blue, yellow.
rt::Ref<rt::Picture> quadrants() {
  auto p = rt::New<rt::Picture>(4, 4, 32);
  auto g = p->Graphics();
  const std::pair<QRgb, std::pair<int, int>> fills[] = {
      {0xFF0000, {0, 0}}, {0x00FF00, {2, 0}}, {0x0000FF, {0, 2}}, {0xFFFF00, {2, 2}}};
  for (auto [colour, corner] : fills) {
    g->setForeColor(rt::Color(colour));
    g->FillRect(corner.first, corner.second, 2, 2);
  }
  return p;
}

TEST(Graphics, DrawPictureUnscaledAndFromASourceRectangle) {
  auto source = quadrants();
  auto p = white(40, 40);
  auto g = p->Graphics();
  g->DrawPicture(source, 5, 5);
  // Unscaled, the 4 × 4 source covers 5–8 in each direction: (8, 8) falls in the yellow quadrant
  // and (9, 9) lies past it.
  EXPECT_EQ(at(p, 5, 5), 0xFFFF0000u);
  EXPECT_EQ(at(p, 8, 8), 0xFFFFFF00u);
  EXPECT_EQ(at(p, 9, 9), kWhite);

  // The top-right quadrant alone, scaled up ten times.
  g->DrawPicture(source, 20, 20, 20, 20, 2, 0, 2, 2);
  EXPECT_EQ(at(p, 21, 21), 0xFF00FF00u);
  EXPECT_EQ(at(p, 38, 38), 0xFF00FF00u);

  // The bottom half, stretched to 40 x 10.
  auto wide = white(40, 10);
  // Source rows 2–3 go to 10 rows and 4 columns to 40, so each source pixel becomes 10 × 5: blue
  // on the left half, yellow on the right.
  wide->Graphics()->DrawPicture(source, 0, 0, 40, 10, 0, 2, 4, 2);
  EXPECT_EQ(at(wide, 5, 5), 0xFF0000FFu);
  EXPECT_EQ(at(wide, 35, 5), 0xFFFFFF00u);
}

TEST(Graphics, DrawPictureShowsThroughTheMask) {
  auto red = rt::New<rt::Picture>(30, 10, 32);
  pen(red, rt::Color(0xFF0000))->FillRect(0, 0, 30, 10);
  auto mask = red->Mask()->Graphics();
  mask->setForeColor(rt::Color(0xFFFFFF));
  mask->FillRect(0, 0, 10, 10);
  mask->setForeColor(rt::Color(0x808080));
  mask->FillRect(20, 0, 10, 10);

  auto p = rt::New<rt::Picture>(30, 10, 32);
  pen(p, rt::Color(0x0000FF))->FillRect(0, 0, 30, 10);
  p->Graphics()->DrawPicture(red, 0, 0);
  EXPECT_EQ(at(p, 5, 5), 0xFF0000FFu);   // white hides
  EXPECT_EQ(at(p, 15, 5), 0xFFFF0000u);  // black shows
  const QRgb blend = at(p, 25, 5);       // grey blends
  // Grey 0x80 gives alpha near half, so red and blue each end near 128.
  EXPECT_NEAR(qRed(blend), 128, 3);
  EXPECT_NEAR(qBlue(blend), 127, 3);
}

TEST(Graphics, PictureWithAlphaLeavesWhatIsUnderIt) {
  // A picture made without a depth starts transparent, so only its filled right half covers the
  // white.
  auto badge = rt::New<rt::Picture>(10, 10);
  pen(badge, rt::Color(0xFF0000))->FillRect(5, 0, 5, 10);
  auto p = white(10, 10);
  p->Graphics()->DrawPicture(badge, 0, 0);
  EXPECT_EQ(at(p, 2, 5), kWhite);
  EXPECT_EQ(at(p, 7, 5), 0xFFFF0000u);
}

TEST(Graphics, ClearRectRestoresWhatANewPictureHolds) {
  auto opaque = white(4, 4);
  auto withAlpha = rt::New<rt::Picture>(4, 4);
  for (const auto& p : {opaque, withAlpha}) {
    auto g = pen(p, rt::Color(0x00FF00));
    g->FillRect(0, 0, 4, 4);
    g->setTransparency(50);
    // The checks expect pure white and alpha 0 despite transparency 50, so ClearRect must not
    // blend with what was there.
    g->ClearRect(1, 1, 2, 2);
    EXPECT_EQ(at(p, 0, 0), 0xFF00FF00u);
  }
  EXPECT_EQ(at(opaque, 1, 1), kWhite);
  EXPECT_EQ(qAlpha(at(withAlpha, 1, 1)), 0);
}

TEST(Graphics, LineIsThePenSweptAlongIt) {
  auto p = white(20, 20);
  auto g = pen(p, rt::Color(0x000000));
  g->setPenWidth(3);
  g->setPenHeight(3);
  g->DrawLine(2, 5, 12, 5);
  // A 3 × 3 pen swept from (2, 5) to (12, 5) covers x 2–14 and y 5–7; (15, 6), (7, 8) and (7, 4)
  // lie outside that area.
  EXPECT_EQ(at(p, 2, 5), kBlack);
  EXPECT_EQ(at(p, 14, 7), kBlack);
  EXPECT_EQ(at(p, 15, 6), kWhite);
  EXPECT_EQ(at(p, 7, 8), kWhite);
  EXPECT_EQ(at(p, 7, 4), kWhite);
}

// Columns of a picture that hold any pixel other than white.
std::pair<int, int> inkColumns(const rt::Ref<rt::Picture>& p) {
  // Both stay -1 on a picture with no ink; the break moves on to the next column at the first
  // inked pixel.
  int first = -1, last = -1;
  for (int x = 0; x < p->Width(); ++x)
    for (int y = 0; y < p->Height(); ++y)
      if (at(p, x, y) != kWhite) {
        if (first < 0) first = x;
        last = x;
        break;
      }
  return {first, last};
}

TEST(Graphics, TextSizeInPixelsAndNamedStyles) {
  auto p = white(200, 60);
  auto g = p->Graphics();
  g->setTextFont("Helvetica");
  g->setTextUnit(rt::Graphics::kPixel);
  g->setTextSize(20);
  const double plain = g->StringWidth("Hello");
  EXPECT_GT(plain, 20);
  // In pixel units, size 20 gives an ascent near 19, and doubling the size doubles the width to
  // within 3 pixels.
  EXPECT_NEAR(g->TextAscent(), 19, 4);
  g->setTextSize(40);
  EXPECT_NEAR(g->StringWidth("Hello"), 2 * plain, 3);

  g->setTextSize(20);
  g->setTextFont("Helvetica Bold");
  EXPECT_GT(g->StringWidth("Hello"), plain);
  g->setTextFont("Helvetica");
  g->setBold(true);
  EXPECT_GT(g->StringWidth("Hello"), plain);
}

TEST(Graphics, TextSizeZeroIsTheFontsStandardSize) {
  auto p = white(10, 10);
  auto g = p->Graphics();
  EXPECT_GT(g->StringWidth("Hello"), 10);
  g->setTextFont("SmallSystem");
  EXPECT_GT(g->StringWidth("Hello"), 5);
}

TEST(Graphics, DrawStringSitsOnItsBaselineInTheForeColour) {
  auto p = white(100, 40);
  auto g = pen(p, rt::Color(0xFF0000));
  g->setTextUnit(rt::Graphics::kPixel);
  g->setTextSize(20);
  g->DrawString("HH", 10, 30);
  bool red = false;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 100; ++x) {
      const QRgb c = at(p, x, y);
      if (c == kWhite) continue;
      // HH has no descenders, so no ink may fall below the baseline or left of x. At least one
      // pixel must carry the exact fore colour, whatever antialiasing blends at the edges.
      EXPECT_LE(y, 30) << "ink below the baseline";
      EXPECT_GE(x, 10);
      red = red || c == 0xFFFF0000u;
    }
  EXPECT_TRUE(red);
}

TEST(Graphics, CondensedStringIsShortenedToTheWrapWidth) {
  const rt::String text = "A rather long label for a narrow strip";
  auto p = white(300, 30);
  auto g = pen(p, rt::Color(0x000000));
  g->DrawString(text, 5, 20, 80, true);
  auto [first, last] = inkColumns(p);
  // Condensed to a wrap width of 80 from x = 5, the ink must stay within columns 5 to 85.
  EXPECT_GE(first, 5);
  EXPECT_LE(last, 85);
  EXPECT_GT(g->StringWidth(text), 100);  // it did need shortening
}

TEST(Graphics, WrappedStringBreaksIntoLines) {
  const rt::String text = "one two three four five six";
  auto p = white(300, 200);
  auto g = pen(p, rt::Color(0x000000));
  const double oneLine = g->StringHeight(text, 0);
  // At 60 pixels the six words need more than two lines, and the ink stays within the wrap width
  // plus the x offset and some slack.
  EXPECT_GT(g->StringHeight(text, 60), 2 * oneLine);
  g->DrawString(text, 5, 20, 60);
  EXPECT_LE(inkColumns(p).second, 70);
}

rt::Ref<rt::FigureShape> triangle() {
  auto t = rt::New<rt::FigureShape>();
  t->AddLine(0, 113, 50, 0);
  t->AddLine(50, 0, -50, 0);
  t->setBorder(100);
  t->setBorderColor(rt::Color(0xFF0000));
  t->setFillColor(rt::Color(0xFF0000));
  return t;
}

TEST(Graphics, FigureShapeIsDrawnAtTheOriginWithItsRotationAndScale) {
  auto p = rt::New<rt::Picture>(229, 229);
  // Unrotated, the fill lies below the origin at (114, 170) and leaves (114, 60) clear; rotating
  // by π swaps the two.
  p->Graphics()->DrawObject(triangle(), 114, 114);
  EXPECT_EQ(at(p, 114, 170), 0xFFFF0000u);
  EXPECT_EQ(qAlpha(at(p, 114, 60)), 0);

  auto turned = rt::New<rt::Picture>(229, 229);
  auto t = triangle();
  t->setRotation(M_PI);
  turned->Graphics()->DrawObject(t, 114, 114);
  EXPECT_EQ(at(turned, 114, 60), 0xFFFF0000u);
  EXPECT_EQ(qAlpha(at(turned, 114, 170)), 0);

  auto small = rt::New<rt::Picture>(229, 229);
  t = triangle();
  // Half scale pulls the fill toward the origin: (114, 150) stays red while (114, 180) becomes
  // clear.
  t->setScale(0.5);
  small->Graphics()->DrawObject(t, 114, 114);
  EXPECT_EQ(at(small, 114, 150), 0xFFFF0000u);
  EXPECT_EQ(qAlpha(at(small, 114, 180)), 0);
}

TEST(Graphics, GroupOfRotatedShapesMakesASeal) {
  auto seal = rt::New<rt::Group2D>();
  // k runs to 20, giving 21 triangles; the last is turned a full 2π and matches the first.
  for (int k = 0; k <= 20; ++k) {
    auto t = triangle();
    t->setRotation(k * M_PI / 10);
    seal->Append(t);
  }
  EXPECT_EQ(seal->Count(), 21);
  EXPECT_THROW(seal->Item(21), rt::OutOfBoundsException);

  auto p = rt::New<rt::Picture>(229, 229);
  p->Graphics()->DrawObject(seal, 114, 114);
  EXPECT_EQ(at(p, 114, 114), 0xFFFF0000u);
  EXPECT_EQ(at(p, 114, 5), 0xFFFF0000u);    // the point straight up
  EXPECT_EQ(at(p, 223, 114), 0xFFFF0000u);  // and the one to the right
  EXPECT_EQ(qAlpha(at(p, 3, 3)), 0);
}

TEST(Graphics, CautionIconIsAYellowTriangleWithAMark) {
  auto p = rt::New<rt::Picture>(64, 64);
  p->Graphics()->DrawCautionIcon(16, 16);
  // The probe points are offsets into the 32 × 32 icon at (16, 16); (8, 8) and (56, 56) lie
  // outside the icon and must stay transparent.
  const QRgb yellowish = at(p, 16 + 8, 16 + 24);
  EXPECT_GT(qRed(yellowish), 200);
  EXPECT_GT(qGreen(yellowish), 180);
  EXPECT_LT(qBlue(yellowish), 80);
  EXPECT_EQ(at(p, 16 + 16, 16 + 15), kBlack);
  EXPECT_EQ(qAlpha(at(p, 16 + 2, 16 + 4)), 0);
  EXPECT_EQ(qAlpha(at(p, 8, 8)), 0);
  EXPECT_EQ(qAlpha(at(p, 56, 56)), 0);
}

TEST(Graphics, PaintGraphicsDrawsThroughThePaintersTarget) {
  QImage target(10, 10, QImage::Format_ARGB32_Premultiplied);
  target.fill(Qt::black);
  {
    QPainter painter(&target);
    painter.setOpacity(0.25);  // the paint's own state is left as it was
    rt::Graphics g(painter, 10, 10, QColor(0x54, 0x54, 0x54));
    EXPECT_EQ(g.Width(), 10);
    g.setForeColor(rt::Color(0xFFFFFF));
    // The white fill lands unblended although the painter's opacity is 0.25, and ClearRect paints
    // the background colour given to the constructor.
    g.FillRect(0, 0, 5, 10);
    g.ClearRect(5, 0, 5, 10);
    EXPECT_DOUBLE_EQ(painter.opacity(), 0.25);
  }
  EXPECT_EQ(target.pixel(2, 2), kWhite);
  EXPECT_EQ(target.pixel(7, 2), qRgb(0x54, 0x54, 0x54));
}

}  // namespace
