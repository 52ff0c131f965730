/*
 * Checks that rt::NativeWindow and rt::NativeView read and change the Qt widgets they wrap: frame,
 * opacity, maximised and minimised states, file path, modified mark, shadow, mouse handling and
 * the content area's bottom bar. Each test gets a fresh rt::Window shown at a fixed geometry, with
 * a NativeWindow over its main window, and checks both what NativeWindow answers and the
 * QMainWindow state behind it. A last test builds a NativeWindow over no widget at all.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMainWindow>

#include "runtime/ui/ContentArea.h"
#include "runtime/ui/NativeView.h"
#include "runtime/ui/NativeWindow.h"
#include "runtime/ui/Window.h"
#include "runtime/ui/tests/support/TestQtApplication.h"

namespace {

class NativeWindowTest : public testing::Test {
 protected:
  // Widgets need the QApplication to exist, so it is made once for the suite before any fixture
  // builds a window.
  static void SetUpTestSuite() { testQtApplication(); }

  NativeWindowTest() {
    window->mainWindow()->setGeometry(100, 80, 300, 200);
    window->Show();
  }

  rt::Ref<rt::Window> window = new rt::Window;
  // Declared after window because members initialise in declaration order and native needs
  // window's main window.
  rt::NativeWindow native{window->mainWindow()};
};

TEST_F(NativeWindowTest, FrameReadsAndMovesTheWindow) {
  EXPECT_EQ(native.frame(), QRectF(100, 80, 300, 200));
  native.setFrame(QRectF(100, 80, 301, 201), true);
  EXPECT_EQ(native.frame(), QRectF(100, 80, 301, 201));
}

TEST_F(NativeWindowTest, AlphaIsTheWindowOpacity) {
  EXPECT_FLOAT_EQ(native.alphaValue(), 1.0f);
  native.setAlphaValue(0.6f);
  // Opacity is stored with limited precision, so these compare within 0.01 rather than exactly.
  EXPECT_NEAR(window->mainWindow()->windowOpacity(), 0.6, 0.01);
  EXPECT_NEAR(native.alphaValue(), 0.6f, 0.01);
}

TEST_F(NativeWindowTest, ZoomTogglesTheMaximisedState) {
  EXPECT_FALSE(native.isZoomed());
  native.performZoom();
  EXPECT_TRUE(window->mainWindow()->windowState().testFlag(Qt::WindowMaximized));
  native.performZoom();
  EXPECT_FALSE(window->mainWindow()->windowState().testFlag(Qt::WindowMaximized));
}

TEST_F(NativeWindowTest, MiniaturizeMinimisesAndDeminiaturizeRestores) {
  native.miniaturize();
  EXPECT_TRUE(window->mainWindow()->windowState().testFlag(Qt::WindowMinimized));
  native.deminiaturize();
  EXPECT_FALSE(window->mainWindow()->windowState().testFlag(Qt::WindowMinimized));
}

TEST_F(NativeWindowTest, RepresentedFileBecomesTheWindowFilePath) {
  // The %20 escape is decoded, so the file path holds a plain space.
  native.setRepresentedURL("file:///tmp/My%20Design.dst");
  EXPECT_EQ(window->mainWindow()->windowFilePath(), "/tmp/My Design.dst");
  native.setRepresentedURL("");
  EXPECT_TRUE(window->mainWindow()->windowFilePath().isEmpty());
}

TEST_F(NativeWindowTest, EditedShadowAndMouseMapToTheWindow) {
  native.setDocumentEdited(true);
  EXPECT_TRUE(window->mainWindow()->isWindowModified());
  EXPECT_TRUE(native.hasShadow());
  native.setHasShadow(false);
  EXPECT_FALSE(native.hasShadow());
  EXPECT_TRUE(window->mainWindow()->isVisible());
  native.setIgnoresMouseEvents(true);
  EXPECT_TRUE(native.ignoresMouseEvents());
}

TEST_F(NativeWindowTest, BottomBorderIsTheContentAreasBar) {
  native.setContentBorderThickness(22, rt::NativeWindow::kBottomEdge);
  auto* content = dynamic_cast<rt::ContentArea*>(window->content());
  ASSERT_NE(content, nullptr);
  EXPECT_EQ(content->bottomBar(), 22);
  native.setContentBorderThickness(5, 3);  // the top edge has no bar here
  // The call for edge 3 leaves the bottom bar at 22.
  EXPECT_EQ(native.contentBorderThickness(rt::NativeWindow::kBottomEdge), 22.0f);
}

TEST_F(NativeWindowTest, ContentViewAlphaAndHiding) {
  rt::NativeView view(window->content());
  EXPECT_FLOAT_EQ(view.alphaValue(), 1.0f);
  view.setAlphaValue(0.25f);
  EXPECT_FLOAT_EQ(view.alphaValue(), 0.25f);
  view.setHidden(true);
  EXPECT_TRUE(view.isHidden());
}

TEST(NativeWindowGone, AnswersNothingOnceTheWidgetIsGone) {
  // Over no widget, setters change nothing and getters give zero, false or an empty rectangle.
  rt::NativeWindow native(nullptr);
  native.setAlphaValue(0.5f);
  native.performZoom();
  EXPECT_EQ(native.alphaValue(), 0.0f);
  EXPECT_FALSE(native.isZoomed());
  EXPECT_FALSE(native.hasShadow());
  EXPECT_EQ(native.frame(), QRectF());
}

}  // namespace
