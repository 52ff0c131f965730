/*
 * Tests DuoLabel, a text label over a second label one pixel lower that serves as its shadow. Each
 * test gets a fresh window and label: colours() checks both labels' colours, activation() sends
 * window activation events to the Qt main window, and widthOf measures text with the label's font.
 * The tests cover dimming from the app-wide event bus while the window is open, dimming from the
 * host window's activation, properties reaching both labels, and when wrapping switches on.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QMainWindow>

#include "controls/DuoLabel.h"
#include "previews/EventBus.h"
#include "runtime/graphics/Graphics.h"
#include "runtime/ui/Window.h"
#include "runtime/ui/tests/support/TestQtApplication.h"

namespace {

// Normal text and shadow colours; the next line holds the dimmed pair shown while inactive.
constexpr rt::Color kBlack{0x000000}, kLightGrey{0xBFBFBF};
constexpr rt::Color kDimText{0x4F4F4F}, kDimShadow{0xE6E6E6};

class DuoLabelTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { testQtApplication(); }

  DuoLabelTest() {
    label->setBounds(10, 170, 229, 16);
    label->setLocks(true, false, true, true);
    window->addControl(label);
  }

  void colours(rt::Color text, rt::Color shadow) {
    EXPECT_EQ(label->MultiLabel1()->TextColor(), text);
    EXPECT_EQ(label->MultiLabel2()->TextColor(), shadow);
  }
  void activation(QEvent::Type type) {
    QEvent event(type);
    QApplication::sendEvent(window->mainWindow(), &event);
  }
  double widthOf(const rt::String& text) {
    // Measured with the first label's graphics set to the DuoLabel's font and size.
    rt::Ref<rt::Graphics> g = label->MultiLabel1()->p->Graphics();
    g->setTextFont(label->TextFont());
    g->setTextSize(label->TextSize());
    return g->StringWidth(text);
  }

  rt::Ref<rt::Window> window = new rt::Window(400, 200);
  rt::Ref<DuoLabel> label = new DuoLabel;
};

TEST_F(DuoLabelTest, ShadowLiesOnePixelBelowTheText) {
  EXPECT_EQ(label->MultiLabel1()->Top(), 0);
  EXPECT_EQ(label->MultiLabel2()->Top(), 1);
  EXPECT_EQ(label->MultiLabel2()->Width(), label->Width());
  EXPECT_EQ(label->Text(), rt::String("Untitled"));
  colours(kBlack, kLightGrey);
}

TEST_F(DuoLabelTest, TheBusDimsAndRestoresTheColoursWhileOpen) {
  Event_Bus::Ebus()->publish("AppDeactivate", nullptr);
  colours(kBlack, kLightGrey);  // not subscribed before it opens
  window->Show();
  Event_Bus::Ebus()->publish("AppDeactivate", nullptr);
  colours(kDimText, kDimShadow);
  Event_Bus::Ebus()->publish("AppActivate", nullptr);
  colours(kBlack, kLightGrey);
  window->Close();
  // Once the window is closed the label no longer listens.
  Event_Bus::Ebus()->publish("AppDeactivate", nullptr);
  colours(kBlack, kLightGrey);
}

TEST_F(DuoLabelTest, TwoLabelsDimTogether) {
  rt::Ref<DuoLabel> other = new DuoLabel;
  window->addControl(other);
  window->Show();
  Event_Bus::Ebus()->publish("AppDeactivate", nullptr);
  colours(kDimText, kDimShadow);
  EXPECT_EQ(other->MultiLabel1()->TextColor(), kDimText);
  window->Close();
}

TEST_F(DuoLabelTest, TheHostWindowsActivationSetsTheColoursToo) {
  window->Show();
  // The host window's deactivation dims exactly as the bus notice does.
  activation(QEvent::WindowDeactivate);
  colours(kDimText, kDimShadow);
  Event_Bus::Ebus()->publish("AppActivate", nullptr);
  colours(kBlack, kLightGrey);  // the last notice wins, whatever the window's state
  activation(QEvent::WindowDeactivate);
  activation(QEvent::WindowActivate);
  colours(kBlack, kLightGrey);
  window->Close();
}

TEST_F(DuoLabelTest, PropertiesReachBothLabels) {
  label->setTextAlign(1);
  label->setTextSize(12);
  label->setText("12,345 stitches");
  EXPECT_EQ(label->MultiLabel2()->TextAlign(), 1);
  EXPECT_EQ(label->TextSize(), 12);
  EXPECT_EQ(label->MultiLabel2()->TextSize(), 12.0);
  EXPECT_EQ(label->MultiLabel2()->Text(), rt::String("12,345 stitches"));
}

TEST_F(DuoLabelTest, WrapsOnlyWhenAllowedAndOnlyAtAResize) {
  window->Show();
  const rt::String longText = "A status line much wider than the label it is shown in, surely";
  label->setText(longText);
  // The text must be wider than the label, or a resize would leave nothing to wrap.
  ASSERT_GT(widthOf(longText), label->Width());
  // A one-pixel wider window resizes the label, and the resize is what recomputes wrapping.
  window->setWidth(401);
  EXPECT_TRUE(label->MultiLabel1()->Multiline());  // allowed by default
  label->setMultiline(false);
  EXPECT_TRUE(label->MultiLabel1()->Multiline());  // until the next resize
  window->setWidth(402);
  EXPECT_FALSE(label->MultiLabel1()->Multiline());
  EXPECT_FALSE(label->MultiLabel2()->Multiline());
  window->Close();
}

TEST_F(DuoLabelTest, ATextExactlyAsWideAsTheLabelStaysOnOneLine) {
  window->Show();
  label->setText("Untitled");
  // exact is the width truncated to int; when the true width has a fraction, exact is narrower
  // than the text and wrapping is expected, hence the comparison.
  const int exact = static_cast<int>(widthOf("Untitled"));
  label->MultiLabel1()->setBounds(0, 0, exact, 16);
  label->MultiLabel1()->Update();
  EXPECT_EQ(label->MultiLabel1()->Multiline(), exact < widthOf("Untitled"));
  label->MultiLabel1()->setBounds(0, 0, exact + 1, 16);
  label->MultiLabel1()->Update();
  EXPECT_FALSE(label->MultiLabel1()->Multiline());
  window->Close();
}

}  // namespace
