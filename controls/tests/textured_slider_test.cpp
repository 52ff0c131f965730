/*
 * Tests TexturedSlider in a real Qt window: mouse and wheel events go to its canvases, and the
 * tests check the knob's position, the pictures drawn and the order of ValueChanged and SliderUp
 * in a log. The fixture sets the bundle's executable file before the application starts, shows the
 * window, grabs the track once so its first paint composes it, and reads the knob width from the
 * normal thumb picture. valueAt maps a knob position through SliderGeometry with the same range
 * and track width.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QWheelEvent>
#include <string>
#include <vector>

#include "controls/SliderGeometry.h"
#include "controls/TexturedSlider.h"
#include "previews/BundleResources.h"
#include "runtime/core/Bundle.h"
#include "runtime/ui/Window.h"
#include "runtime/ui/tests/support/Behind.h"
#include "runtime/ui/tests/support/TestQtApplication.h"

namespace {

class TexturedSliderTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    rt::Bundle::setExecutableFile(std::string(BRODELLE_BUNDLE_DIR) + "/bin/brodelle");
    testQtApplication();
  }

  TexturedSliderTest() {
    slider->setBounds(200, 180, 188, 14);
    slider->ValueChanged.attach([this](float v) { log.push_back(std::to_string(int(v))); });
    slider->SliderUp.attach([this] { log.push_back("up"); });
    window->addControl(slider);
    window->Show();
    track()->widget()->grab();  // the first paint composes the track
    // Expected positions follow the bundled thumb's width rather than a fixed number.
    knob = TexturedSliderThumbN()->Width();
  }

  SliderCanvas* track() { return slider->SliderCanvas1().get(); }

  static void mouse(QWidget* target, QEvent::Type type, QPoint at) {
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), target->mapToGlobal(QPointF(at)), Qt::LeftButton, held,
                      {});
    QApplication::sendEvent(target, &event);
  }
  void click(QWidget* target, QPoint at) {
    mouse(target, QEvent::MouseButtonPress, at);
    mouse(target, QEvent::MouseButtonRelease, at);
  }
  void wheel(QPoint angle) {
    // The wheel event lands at (50, 7), inside the track; a horizontal angle of -120 moves the
    // knob 10 pixels right.
    QWheelEvent event(QPointF(50, 7), track()->widget()->mapToGlobal(QPointF(50, 7)), QPoint(),
                      angle, Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QApplication::sendEvent(track()->widget(), &event);
  }
  // Truncated to int, as the log records int(v).
  int valueAt(float knobX) { return int(SliderGeometry::valueForKnobX(knobX, 64, 800, 142, knob)); }

  rt::Ref<rt::Window> window = new rt::Window(400, 200);
  rt::Ref<TexturedSlider> slider = new TexturedSlider;
  std::vector<std::string> log;
  int knob = 0;
};

TEST_F(TexturedSliderTest, OpensAtTheTileSizeWithoutReporting) {
  ASSERT_GT(knob, 0);
  EXPECT_EQ(track()->Height(), 14);
  EXPECT_FLOAT_EQ(track()->knobX(), 112.0f * (142 - knob) / 736);
  EXPECT_EQ(slider->Value(), 176);
  EXPECT_EQ(slider->Minimum(), 64);
  EXPECT_EQ(slider->Maximum(), 800);
  EXPECT_TRUE(log.empty());
}

TEST_F(TexturedSliderTest, DrawsTheKnobOverTheTrack) {
  const QImage shown = track()->widget()->grab().toImage();
  const QImage thumb = TexturedSliderThumbN()->toImage();
  const int x = int(track()->knobX()) + knob / 2;
  EXPECT_EQ(shown.pixelColor(x, thumb.height() / 2),
            thumb.pixelColor(knob / 2, thumb.height() / 2));
}

// A knob that moved leaves nothing where it was: the window shows there again.
TEST_F(TexturedSliderTest, AMovedKnobLeavesNoTraceWhereItWas) {
  QWidget* w = track()->widget();
  // The middle of the knob at row 1, in content coordinates.
  const QPoint old = w->mapTo(window->content(), QPoint(int(track()->knobX()) + knob / 2, 1));
  ASSERT_FALSE(Behind(window->content(), w).untouched(old));
  // A release on the large end picture moves the knob to the right end.
  click(slider->Canvas2()->widget(), QPoint(8, 7));
  EXPECT_TRUE(Behind(window->content(), w).untouched(old));
}

// Each end picture shows its picture, and the window behind it wherever the picture is clear.
TEST_F(TexturedSliderTest, EndPicturesShowTheirPictureOverTheWindow) {
  const struct {
    rt::Ref<rt::Canvas> canvas;
    rt::Ref<rt::Picture> picture;
  } ends[] = {{slider->Canvas1(), TexturedSliderPhotoSmall()},
              {slider->Canvas2(), TexturedSliderPhotoLarge()}};
  // The small picture's top row lies above the slider, which cuts it off.
  const QRect visible(slider->widget()->mapTo(window->content(), QPoint(0, 0)),
                      slider->widget()->size());
  // Clear pixels are summed over both pictures, and only the total must be positive.
  int clear = 0;  // the large picture fills its canvas
  for (const auto& end : ends) {
    const Behind behind(window->content(), end.canvas->widget());
    const Behind::Shown shown =
        behind.picture(end.picture->toImage(),
                       end.canvas->widget()->mapTo(window->content(), QPoint(0, 0)), visible);
    clear += shown.clear;
    EXPECT_EQ(shown.clearUntouched, shown.clear);
    EXPECT_GT(shown.opaque, 0);
    EXPECT_EQ(shown.opaqueAsDrawn, shown.opaque);
  }
  EXPECT_GT(clear, 0);
}

TEST_F(TexturedSliderTest, DraggingReportsValuesThenTheRelease) {
  QWidget* w = track()->widget();
  mouse(w, QEvent::MouseButtonPress, QPoint(3, 7));
  // A press swaps in the pressed thumb at once.
  EXPECT_EQ(track()->knobPicture(), TexturedSliderThumbP());
  mouse(w, QEvent::MouseMove, QPoint(60, 7));
  mouse(w, QEvent::MouseMove, QPoint(400, 7));
  mouse(w, QEvent::MouseButtonRelease, QPoint(400, 7));
  EXPECT_EQ(log,
            (std::vector<std::string>{std::to_string(valueAt(60 - knob / 2.0f)), "800", "up"}));
  EXPECT_EQ(slider->Value(), 800);
  EXPECT_EQ(track()->knobPicture(), TexturedSliderThumbN());
}

TEST_F(TexturedSliderTest, TheWheelMovesTheKnobSideways) {
  const float start = track()->knobX();
  wheel(QPoint(0, -120));  // vertical only: the knob stays, and so does the value
  EXPECT_EQ(track()->knobX(), start);
  EXPECT_TRUE(log.empty());
  wheel(QPoint(-120, 0));
  EXPECT_FLOAT_EQ(track()->knobX(), start + 10);
  EXPECT_EQ(log, std::vector<std::string>{std::to_string(valueAt(start + 10))});
}

TEST_F(TexturedSliderTest, EndPicturesMoveTheKnobToTheEndsWithoutASliderUp) {
  click(slider->Canvas1()->widget(), QPoint(8, 7));
  EXPECT_EQ(track()->knobX(), 0.0f);
  click(slider->Canvas2()->widget(), QPoint(8, 7));
  EXPECT_EQ(track()->knobX(), float(142 - knob));
  mouse(slider->Canvas1()->widget(), QEvent::MouseButtonPress, QPoint(8, 7));
  // Released far away, the small end picture still moves the knob to 64, and end pictures never
  // raise SliderUp.
  mouse(slider->Canvas1()->widget(), QEvent::MouseButtonRelease, QPoint(-300, 90));
  EXPECT_EQ(log, (std::vector<std::string>{"64", "800", "64"}));
}

TEST_F(TexturedSliderTest, RangeAndValueSettersMoveNothing) {
  const float x = track()->knobX();
  // The new maximum is kept but the knob stays put, and setValue leaves Value at 176; the next
  // move to the right end reports 400.
  slider->setMaximum(400);
  slider->setValue(300);
  EXPECT_EQ(track()->knobX(), x);
  EXPECT_EQ(slider->Value(), 176);
  EXPECT_EQ(slider->Maximum(), 400);
  click(slider->Canvas2()->widget(), QPoint(8, 7));
  EXPECT_EQ(log, std::vector<std::string>{"400"});
}

// A track given a new width is composed anew by the paint that finds it, which draws it then:
// it asks for no second paint.
TEST_F(TexturedSliderTest, ANewWidthIsPaintedOnce) {
  // Pending paints are drained first, so only paints caused by the resize are counted.
  QApplication::processEvents();
  struct PaintCount : QObject {
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Paint) ++paints;
      return false;
    }
    int paints = 0;
  } count;
  track()->widget()->installEventFilter(&count);
  track()->setBounds(track()->Left(), track()->Top(), 160, 14);
  QApplication::processEvents();
  // A second pass would deliver any paint the first one asked for.
  QApplication::processEvents();
  EXPECT_EQ(count.paints, 1);
}

}  // namespace
