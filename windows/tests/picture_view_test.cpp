// The zoomable picture view with real designs: registration, window size, zoom, the
// contextual menu, panning and the wheel.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <chrono>
#include <filesystem>

#include "WindowsFixture.h"
#include "previews/Globals.h"
#include "runtime/core/Arithmetic.h"
#include "runtime/ui/ModalScript.h"
#include "runtime/ui/Window.h"
#include "windows/pictureViewer.h"

namespace {

class PictureViewTest : public WindowsFixture {
 protected:
  PictureViewTest() {
    // The 560 x 300 minimum is what the small-design test compares against: a picture whose width
    // plus 12 stays under 560 gives a window exactly 560 wide.
    window_->setMinWidth(560);
    window_->setMinHeight(300);
    view_->setBounds(0, 0, 600, 381);
    window_->addControl(view_);
    window_->Show();
  }
  ~PictureViewTest() override {
    window_->Close();
    // Empties the registry of inspected designs, so a design registered in one test is not still
    // found as inspected in the next.
    Globals::Inspected()->Clear();
  }

  // Members are initialised in declaration order, and view_ is built from *window_, so window_
  // must stay declared first.
  rt::Ref<rt::Window> window_ = rt::New<rt::Window>(600, 400);
  rt::Ref<pictureViewer> view_ = rt::New<pictureViewer>(*window_);
};

TEST_F(PictureViewTest, StartsEmptyWithTheZoomRowsAndNoMenu) {
  EXPECT_FALSE(view_->options()->Enabled());
  EXPECT_EQ(view_->options()->Caption(), "100%");
  // Six zoom rows from 25% to 800%. Row 2 is 100%, which is why the caption reads "100%" before
  // any picture is set.
  ASSERT_EQ(view_->options()->RowCount(), 6);
  EXPECT_EQ(view_->options()->List(0), "25%");
  EXPECT_EQ(view_->options()->List(5), "800%");
  EXPECT_EQ(view_->options()->ListIndex(), 2);
  EXPECT_TRUE(view_->ContextualMenuEntries().empty());
  EXPECT_EQ(view_->horizontalScroll()->Maximum(), 0);
}

TEST_F(PictureViewTest, ASmallDesignRegistersAndGivesTheWindowItsMinimum) {
  auto p = design("small.dst");
  ASSERT_TRUE(view_->setPicture(p));
  ASSERT_TRUE(settle(*view_));
  EXPECT_TRUE(inspectorOf(p));
  EXPECT_EQ(inspectorOf(p), static_cast<rt::Object*>(window_.get()));
  ASSERT_TRUE(view_->image);
  // At 100% the drawing is 4 pixels for each unit of p->Width(), rounded; for example 300 gives
  // 1,200 pixels.
  EXPECT_EQ(view_->image->Width(), int(rt::Round(p->Width() * 4)));
  EXPECT_TRUE(view_->options()->Enabled());
  // Only a picture that is narrow even with the 12 extra pixels gives the window its minimum
  // width; wider designs size the window from the picture.
  if (view_->image->Width() + 12 < 560) {
    EXPECT_EQ(window_->Width(), 560);
  }
}

TEST_F(PictureViewTest, ADesignThatCannotBeDrawnStaysRegisteredUntilTheWindowCloses) {
  auto p = damaged("bad.dst");
  // Drawing fails, yet the design is registered with an inspector. Only closing the window removes
  // the registration, as the check after Close shows.
  EXPECT_FALSE(view_->setPicture(p));
  EXPECT_TRUE(inspectorOf(p));
  EXPECT_FALSE(view_->options()->Enabled());
  window_->Close();
  EXPECT_FALSE(inspectorOf(p));
}

TEST_F(PictureViewTest, ZoomRowsRenderAtTheirScales) {
  auto p = design("zoom.dst");
  ASSERT_TRUE(view_->setPicture(p));
  ASSERT_TRUE(settle(*view_));
  const int realWidth = view_->image->Width();
  // Row 2 comes last so the view ends at 100%. Widths may differ from realWidth * scale by one
  // pixel of rounding; for example, row 3 expects about twice realWidth.
  const std::pair<int, double> rows[] = {{0, 0.25}, {1, 0.5}, {3, 2.0}, {2, 1.0}};
  for (const auto& [row, scale] : rows) {
    SCOPED_TRACE(row);
    view_->options()->Choose(row);
    ASSERT_TRUE(settle(*view_));
    EXPECT_DOUBLE_EQ(view_->scale(), scale);
    ASSERT_TRUE(view_->image);
    EXPECT_NEAR(view_->image->Width(), realWidth * scale, 1.0);
    EXPECT_EQ(view_->options()->Caption(), view_->options()->List(row));
  }
}

TEST_F(PictureViewTest, TheContextualMenuOffersZoomsSeparatorAndFits) {
  ASSERT_TRUE(view_->setPicture(design("menu.dst")));
  ASSERT_TRUE(settle(*view_));
  const auto entries = view_->ContextualMenuEntries();
  ASSERT_EQ(entries.size(), 9u);
  const char* texts[] = {"25%",  "50%", "100%",      "200%",        "400%",
                         "800%", "-",   "Fit Width", "Scale to fit"};
  // The separator carries tag -1 and cannot be chosen. Fit Width is tag 6 and Scale to fit is tag
  // 7, which are the numbers later tests pass to ContextualMenuAction.
  const int tags[] = {0, 1, 2, 3, 4, 5, -1, 6, 7};
  for (std::size_t k = 0; k < entries.size(); ++k) {
    EXPECT_EQ(entries[k].first, texts[k]);
    EXPECT_EQ(entries[k].second, tags[k]);
  }
}

TEST_F(PictureViewTest, AFitFillsTheCanvasFromAnyZoom) {
  ASSERT_TRUE(view_->setPicture(design("fit.dst")));
  ASSERT_TRUE(settle(*view_));
  const int canvasWidth = view_->pictureCanvas()->Width();
  // Fitting from both 100% and 400% shows that the fit allows for the current scale. Either way
  // the result is within 2 pixels of the canvas and leaves nothing to scroll horizontally.
  for (const int startRow : {2, 4}) {
    SCOPED_TRACE(startRow);
    view_->ContextualMenuAction(startRow);
    ASSERT_TRUE(settle(*view_));
    view_->ContextualMenuAction(6);
    ASSERT_TRUE(settle(*view_));
    ASSERT_TRUE(view_->image);
    EXPECT_NEAR(view_->image->Width(), canvasWidth, 2);
    EXPECT_EQ(view_->options()->Caption(), "Fit Width");
    EXPECT_EQ(view_->horizontalScroll()->Maximum(), 0);
  }
}

TEST_F(PictureViewTest, PanningAndTheWheelMoveTheScrollBars) {
  ASSERT_TRUE(view_->setPicture(design("pan.dst")));
  ASSERT_TRUE(settle(*view_));
  // Tag 5 is the 800% row.
  view_->ContextualMenuAction(5);  // 800 %: larger than the canvas both ways
  ASSERT_TRUE(settle(*view_));
  ASSERT_GT(view_->horizontalScroll()->Maximum(), 100);
  ASSERT_GT(view_->verticalScroll()->Maximum(), 100);
  EXPECT_EQ(view_->pictureCanvas()->widget()->cursor().shape(), Qt::OpenHandCursor);

  // Wheel deltas of 2 and 3 move the bars to 10 and 15, so each wheel unit is 5 here. The wheel
  // reports true because it was handled.
  EXPECT_TRUE(view_->pictureCanvas()->MouseWheel(0, 0, 2, 3));
  EXPECT_EQ(view_->horizontalScroll()->Value(), 10);
  EXPECT_EQ(view_->verticalScroll()->Value(), 15);

  EXPECT_TRUE(view_->pictureCanvas()->MouseDown(100, 100));
  // The drag moves 40 right and 10 up, and the bars move the opposite way. Horizontally 10 - 40 =
  // -30 is clamped to 0; vertically 15 + 10 gives 25.
  view_->pictureCanvas()->MouseDrag(140, 90);
  EXPECT_EQ(view_->horizontalScroll()->Value(), 0) << "a drag right never goes below 0";
  EXPECT_EQ(view_->verticalScroll()->Value(), 25);
}

TEST_F(PictureViewTest, ASmallPictureIsNotPanned) {
  ASSERT_TRUE(view_->setPicture(design("still.dst")));
  ASSERT_TRUE(settle(*view_));
  view_->ContextualMenuAction(0);
  ASSERT_TRUE(settle(*view_));
  EXPECT_EQ(view_->horizontalScroll()->Maximum(), 0);
  // With nothing to scroll, MouseDown declines the press and the cursor stays an arrow instead of
  // the open hand.
  EXPECT_FALSE(view_->pictureCanvas()->MouseDown(10, 10));
  EXPECT_EQ(view_->pictureCanvas()->widget()->cursor().shape(), Qt::ArrowCursor);
}

// Whether the file is still there is asked on the render thread, behind whatever it is busy with
// (a read of a share that does not answer): the zoom returns at once, the window answering, and
// the report comes once the answer does.
TEST_F(PictureViewTest, AFileGoneSinceOpeningIsReportedAndThePictureStays) {
  rt::ModalScript script;
  const std::string path = star("moved.dst");
  auto p = rt::New<DST_Preview>(rt::New<rt::FolderItem>(path));
  ASSERT_TRUE(view_->setPicture(p));
  ASSERT_TRUE(settle(*view_));
  const rt::Ref<rt::Picture> shown = view_->image;
  std::filesystem::rename(path, tree_.path("elsewhere.dst"));
  EngineRenderer renderer;
  // Holding the renderer queues the existence check behind the held job. If the dialog were
  // already recorded after processEvents, the check would have run on the GUI thread.
  holdRenderer(renderer);
  view_->options()->Choose(0);
  QCoreApplication::processEvents();
  EXPECT_TRUE(script.records().empty()) << "the file was looked for on the GUI thread";
  EXPECT_TRUE(view_->rendering());
  drainRenderer(renderer);
  ASSERT_TRUE(settle(*view_));
  ASSERT_EQ(script.records().size(), 1u);
  // A second zoom asks again and gets a second report. The shown picture, the 1.0 scale, the
  // "100%" caption and row 2 all stay as they were, and the menu is still offered.
  view_->ContextualMenuAction(3);
  ASSERT_TRUE(settle(*view_));
  EXPECT_EQ(view_->image, shown);
  EXPECT_DOUBLE_EQ(view_->scale(), 1.0);
  EXPECT_EQ(view_->options()->Caption(), "100%");
  EXPECT_EQ(view_->options()->ListIndex(), 2);
  ASSERT_EQ(script.records().size(), 2u);
  EXPECT_EQ(script.records()[0].message, "The file could not be found.");
  // The path is wrapped in Unicode first-strong-isolate and pop-directional-isolate marks, so its
  // text direction cannot disturb the sentence around it.
  EXPECT_EQ(script.records()[0].explanation,
            "\"\u2068" + path + "\u2069\" was moved or deleted since it was opened.");
  EXPECT_FALSE(view_->ContextualMenuEntries().empty());
}

TEST_F(PictureViewTest, AZoomBeyondTheCeilingSaysSorryAndASmallerOneRecovers) {
  // 300 mm a side at 4 pixels a millimetre: 1,200 pixels at 100 %, 9,600 at 800 %.
  auto p = rt::New<DST_Preview>(rt::New<rt::FolderItem>(star(
      "wide.dst",
      {{kPlusX, 5, "1500"}, {kMinusX, 5, "1500"}, {kPlusY, 5, "1500"}, {kMinusY, 5, "1500"}})));
  ASSERT_TRUE(view_->setPicture(p));
  ASSERT_TRUE(settle(*view_));
  // 800% would be 9,600 pixels, past the ceiling. The answer is immediate, so no settle is needed:
  // the image is nil and the menu is empty.
  view_->options()->Choose(5);
  EXPECT_TRUE(view_->image.isNil());
  EXPECT_TRUE(view_->ContextualMenuEntries().empty());
  view_->options()->Choose(0);
  ASSERT_TRUE(settle(*view_));
  ASSERT_FALSE(view_->image.isNil());
  // 25% of 1,200 gives the 300 pixels checked here.
  EXPECT_EQ(view_->image->Width(), 300);
}

// The picture is drawn while the event loop runs on; the one shown stays until it arrives.
TEST_F(PictureViewTest, AZoomLeavesTheEventLoopRunningUntilItsPictureArrives) {
  ASSERT_TRUE(view_->setPicture(design("async.dst")));
  ASSERT_TRUE(settle(*view_));
  const rt::Ref<rt::Picture> shown = view_->image;
  EngineRenderer renderer;
  holdRenderer(renderer);
  bool handled = false;
  // A zero-delay timer that fires during processEvents proves that the zoom returned without
  // blocking the event loop.
  QTimer::singleShot(0, [&] { handled = true; });
  view_->ContextualMenuAction(3);
  QCoreApplication::processEvents();
  EXPECT_TRUE(handled);
  EXPECT_EQ(view_->image, shown);
  EXPECT_TRUE(view_->rendering());
  EXPECT_EQ(view_->pictureCanvas()->widget()->cursor().shape(), Qt::BusyCursor);
  // The caption shows the requested 200% at once, while the old picture stays until the new one
  // arrives.
  EXPECT_EQ(view_->options()->Caption(), "200%");
  drainRenderer(renderer);
  ASSERT_TRUE(settle(*view_));
  ASSERT_TRUE(view_->image);
  EXPECT_NEAR(view_->image->Width(), shown->Width() * 2, 1);
  EXPECT_NE(view_->pictureCanvas()->widget()->cursor().shape(), Qt::BusyCursor);
}

// A drawing overtaken by a newer zoom never shows, whether the newer answer is the ceiling's
// at once or a picture of its own.
TEST_F(PictureViewTest, ASupersededDrawingNeverShows) {
  auto p = rt::New<DST_Preview>(rt::New<rt::FolderItem>(star(
      "wide.dst",
      {{kPlusX, 5, "1500"}, {kMinusX, 5, "1500"}, {kPlusY, 5, "1500"}, {kMinusY, 5, "1500"}})));
  ASSERT_TRUE(view_->setPicture(p));
  ASSERT_TRUE(settle(*view_));
  EngineRenderer renderer;

  holdRenderer(renderer);
  view_->ContextualMenuAction(0);  // 300 pixels, overtaken by
  // The rejection beyond the ceiling is answered synchronously. It must also cancel the 25%
  // drawing still queued, which drainRenderer then lets finish.
  view_->ContextualMenuAction(5);  // beyond the ceiling: no picture, at once
  EXPECT_TRUE(view_->image.isNil());
  drainRenderer(renderer);
  EXPECT_TRUE(view_->image.isNil()) << "the 25 % picture arrived after all";
  EXPECT_TRUE(view_->ContextualMenuEntries().empty());

  holdRenderer(renderer);
  view_->ContextualMenuAction(0);
  view_->ContextualMenuAction(1);
  // Releasing hold_ and stepping the scheduler 1 ms at a time checks every intermediate state:
  // only nil or the 600-pixel 50% picture may ever be shown.
  hold_->release();
  while (view_->rendering()) {
    scheduler_.advance(std::chrono::milliseconds(1));
    QCoreApplication::processEvents();
    ASSERT_TRUE(view_->image.isNil() || view_->image->Width() == 600) << "the 25 % picture showed";
  }
  ASSERT_TRUE(view_->image);
  EXPECT_EQ(view_->image->Width(), 600);
  // Waits for the holding thread to stop, so no render work outlives the test.
  ASSERT_TRUE(
      stepUntil(scheduler_, [&] { return hold_->holder().State() == rt::Thread::NotRunning; }));
}

// Closing the Inspector lets its drawing go at once, though the render thread is still busy with
// other work: nobody will see that picture.
TEST_F(PictureViewTest, ClosingWithdrawsTheDrawingUnderWay) {
  auto p = design("closing.dst");
  ASSERT_TRUE(view_->setPicture(p));
  ASSERT_TRUE(settle(*view_));
  EngineRenderer renderer;
  holdRenderer(renderer);
  // Tag 3 is the 200% row. Its drawing is queued behind the held job and keeps a reference to p.
  view_->ContextualMenuAction(3);  // a drawing that waits behind the held job
  for (int k = 0; k < 10; ++k) scheduler_.advance(std::chrono::milliseconds(1));
  window_->Close();
  const long drawing = p->refCount();  // the drawing still holds the design
  for (int k = 0; k < 10; ++k) {
    scheduler_.advance(std::chrono::milliseconds(1));
    QCoreApplication::processEvents();
  }
  // The reference drops within ten 1 ms steps while the renderer is still held, so closing
  // released the drawing without waiting for the render thread.
  EXPECT_EQ(p->refCount(), drawing - 1) << "the drawing waited for the render thread";
  // Lets the held job finish before the fixture is destroyed.
  drainRenderer(renderer);
}

}  // namespace
