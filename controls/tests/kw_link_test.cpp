/*
 * Tests KW_Link, a clickable address label, inside a shown window, with opened addresses captured
 * by UrlRecorder. The enter, leave and mouse helpers send synthetic Qt events straight to the
 * link's widget. The fixture sets blue underlined text as a designer would, so the tests see what
 * showing the window, hovering and clicking change.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QMouseEvent>

#include "controls/KW_Link.h"
#include "runtime/ui/Window.h"
#include "runtime/ui/tests/support/TestQtApplication.h"
#include "runtime/ui/tests/support/UrlRecorder.h"

namespace {

class KW_LinkTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    UrlRecorder::instance();
    testQtApplication();
  }

  KW_LinkTest() {
    link->setBounds(20, 20, 120, 16);
    link->setText("Visit us on the Web");
    link->setUnderline(true);
    link->setTextColor(rt::Color(0x0000FF));
    link->URL = "https://example.org/more?from=inspector";
    link->MouseUp.attach([this](int, int) { hostSawMouseUp = true; });
    window->addControl(link);
    window->Show();
  }

  void enter() {
    QEnterEvent event(QPointF(5, 5), QPointF(25, 25), QPointF(25, 25));
    QApplication::sendEvent(link->widget(), &event);
  }
  void leave() {
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(link->widget(), &event);
  }

  void mouse(QEvent::Type type, QPointF at) {
    QMouseEvent event(type, at, link->widget()->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, {});
    QApplication::sendEvent(link->widget(), &event);
  }

  rt::Ref<rt::Window> window = new rt::Window(200, 100);
  rt::Ref<KW_Link> link = new KW_Link;
  bool hostSawMouseUp = false;
};

TEST_F(KW_LinkTest, OpeningRemovesTheDesignersUnderline) {
  EXPECT_FALSE(link->Underline());
}

TEST_F(KW_LinkTest, HoverIsRedAndUnderlinedAndLeavingIsAlwaysBlue) {
  enter();
  EXPECT_TRUE(link->Underline());
  EXPECT_EQ(link->TextColor(), rt::Color(0xFF0000));
  // Green set while hovering does not survive: leaving always restores blue.
  link->setTextColor(rt::Color(0x00FF00));
  leave();
  EXPECT_FALSE(link->Underline());
  EXPECT_EQ(link->TextColor(), rt::Color(0x0000FF));
}

TEST_F(KW_LinkTest, AClickReleasedOutsideStillOpensTheAddress) {
  enter();
  mouse(QEvent::MouseButtonPress, QPointF(5, 5));
  // Released far outside the widget, the click still opens the address, and the host's MouseUp
  // handler is never raised.
  mouse(QEvent::MouseButtonRelease, QPointF(500, -40));
  EXPECT_EQ(UrlRecorder::instance().opened(), "https://example.org/more?from=inspector");
  EXPECT_FALSE(hostSawMouseUp);
  EXPECT_TRUE(link->Underline());  // stays lit until the pointer leaves
  EXPECT_EQ(link->TextColor(), rt::Color(0xFF0000));
}

}  // namespace
