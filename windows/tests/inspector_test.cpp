// The Inspector: one per design file, its caption, the failure alert and the link's flashes.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QWidget>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "WindowsFixture.h"
#include "previews/Globals.h"
#include "previews/Maker.h"
#include "runtime/core/Random.h"
#include "runtime/ui/ContentArea.h"
#include "runtime/ui/ModalScript.h"
#include "runtime/ui/tests/support/AtScales.h"
#include "windows/AlertWindowOpener.h"
#include "windows/StaggeredPlacement.h"
#include "windows/Window_Picture.h"

namespace {

using std::chrono::milliseconds;

class InspectorTest : public WindowsFixture {
 protected:
  InspectorTest() { AlertWindowOpener::installShared(); }
  ~InspectorTest() override {
    Globals::Inspected()->Clear();
    AlertOpener::install(nullptr);
  }

  // Star.DST as `name`, its header telling of a design `side` tenths of a millimetre each way
  // from its start, named `label`.
  std::string square(const std::string& name, const char* label, const char* side) const {
    return star(name, {{kLabel, 16, label},
                       {kPlusX, 5, side},
                       {kMinusX, 5, side},
                       {kPlusY, 5, side},
                       {kMinusY, 5, side}});
  }
};

TEST_F(InspectorTest, ShowsTheDesignWithItsShortStatistics) {
  auto p = design("rose.dst");
  auto inspector = Window_Picture::Create(p);
  EXPECT_FALSE(inspector->Failed());
  EXPECT_EQ(inspector->DuoLabel1()->Text(), p->StatsShort());
  EXPECT_FALSE(inspector->DuoLabel1()->Multiline());
  EXPECT_EQ(inspectorOf(p), static_cast<rt::Object*>(inspector.get()));
  EXPECT_GE(inspector->Width(), 560);
  EXPECT_GE(inspector->Height(), 300);
  EXPECT_EQ(inspector->KW_Link1()->Text(), "Need more features?");
  // The same page as the Help menu's "Need more features?".
  EXPECT_EQ(inspector->KW_Link1()->URL, rt::String(Maker::PageURL(Maker::kMorePage)));
  EXPECT_FALSE(inspector->CheckBox1()->Visible() &&
               inspector->CheckBox1()->Left() < inspector->Width())
      << "the check box lies beyond the right edge";
  inspector->Close();
  QCoreApplication::processEvents();
  EXPECT_FALSE(inspectorOf(p));
}

// The window may close, and go, while its design is still being drawn.
TEST_F(InspectorTest, ClosingWhileTheDesignIsDrawnIsSafe) {
  EngineRenderer renderer;
  holdRenderer(renderer);
  auto p = design("closed.dst");
  rt::Ref<Window_Picture> inspector = Window_Picture::Create(p);
  inspector->Show();
  EXPECT_TRUE(inspector->pictureViewer1()->rendering());
  inspector->Close();
  inspector = nullptr;
  QCoreApplication::processEvents();
  EXPECT_FALSE(inspectorOf(p));
  drainRenderer(renderer);
}

// A design that proves unreadable only once it is drawn closes its window and alerts then.
TEST_F(InspectorTest, ADesignGoneBeforeItIsDrawnClosesTheWindowAndAlerts) {
  rt::ModalScript script;
  EngineRenderer renderer;
  holdRenderer(renderer);
  const std::string path = star("gone.dst");
  auto p = rt::New<DST_Preview>(rt::New<rt::FolderItem>(path));
  auto inspector = Window_Picture::Create(p);
  inspector->Show();
  EXPECT_FALSE(inspector->Failed());
  std::filesystem::remove(path);
  drainRenderer(renderer);
  ASSERT_TRUE(settle(*inspector->pictureViewer1()));
  EXPECT_TRUE(inspector->Failed());
  EXPECT_FALSE(inspector->Visible());
  EXPECT_FALSE(inspectorOf(p));
  ASSERT_EQ(script.records().size(), 1u);
  EXPECT_EQ(script.records()[0].message, "File Preview Error");
}

// A valid design too large to be drawn at real size is no failure: its Inspector opens at the
// largest zoom that can be drawn, saying so, or, when none can, at the smallest, with the
// message that it cannot be drawn this large.
TEST_F(InspectorTest, ADesignBeyondTheCeilingOpensAtTheLargestZoomThatFits) {
  // At 4 pixels a millimetre: 2,200 mm is 8,800 pixels a side at 100 % (77 megapixels) and
  // 4,400 at 50 %; 19,999.8 mm is 20,000 pixels a side even at 25 %.
  const struct {
    const char* side;
    const char* caption;
    int width;
  } rows[] = {{"11000", "50%", 4400}, {"99999", "25%", 0}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.side);
    rt::ModalScript script;
    auto p = rt::New<DST_Preview>(
        rt::New<rt::FolderItem>(square(std::string("huge") + row.side + ".dst", "Huge", row.side)));
    auto inspector = Window_Picture::Create(p);
    EXPECT_FALSE(inspector->Failed());
    inspector->Show();
    const pictureViewer& view = *inspector->pictureViewer1();
    ASSERT_TRUE(settle(view));
    EXPECT_TRUE(script.records().empty()) << "no alert";
    EXPECT_EQ(inspectorOf(p), static_cast<rt::Object*>(inspector.get()));
    EXPECT_EQ(view.options()->Caption().toStdString(), row.caption);
    EXPECT_EQ(view.options()->List(view.options()->ListIndex()).toStdString(), row.caption);
    EXPECT_TRUE(view.options()->Enabled());
    if (row.width > 0) {
      ASSERT_TRUE(view.image);
      EXPECT_EQ(view.image->Width(), row.width);
    } else {
      EXPECT_TRUE(view.image.isNil());
      EXPECT_EQ(view.noPictureText().toStdString(),
                "Sorry.  Your computer cannot draw previews this large.");
    }
    EXPECT_EQ(inspector->DuoLabel1()->Text(), p->StatsShort());
    inspector->Close();
    QCoreApplication::processEvents();
  }
}

// A design rewritten while its Inspector is open (a 200 mm fill become a 45 mm rose): the next
// zoom draws the design as it reads now, at its own real size, under its own name and caption.
TEST_F(InspectorTest, ADesignRewrittenWhileInspectedIsFollowedAtTheNextZoom) {
  const std::string path = square("rewritten.dst", "Fill", "1000");
  auto p = rt::New<DST_Preview>(rt::New<rt::FolderItem>(path));
  auto inspector = Window_Picture::Create(p);
  inspector->setTitle(p->Name());
  const pictureViewer& view = *inspector->pictureViewer1();
  ASSERT_TRUE(settle(view));
  ASSERT_TRUE(view.image);
  EXPECT_EQ(view.image->Width(), 800);
  square("rewritten.dst", "Rose", "225");
  const auto now = rt::New<DST_Preview>(rt::New<rt::FolderItem>(path));
  ASSERT_NE(now->Name(), p->Name());
  inspector->pictureViewer1()->ContextualMenuAction(3);  // 200 %
  ASSERT_TRUE(settle(view));
  ASSERT_TRUE(view.image);
  EXPECT_EQ(view.image->Width(), 360) << "45 mm at 200 %, 4 pixels a millimetre";
  EXPECT_EQ(inspector->Title().toStdString(), now->Name().toStdString());
  EXPECT_EQ(inspector->DuoLabel1()->Text().toStdString(), now->StatsShort().toStdString());
  EXPECT_EQ(inspectorOf(p), static_cast<rt::Object*>(inspector.get())) << "still its file's";
  inspector->Close();
}

// A design emptied while its Inspector is open cannot be read at the next zoom: the window says
// so as it does for a design that cannot be read, and its title and caption no longer tell of
// the design that was. Written back, the design shows again under its own name and caption.
TEST_F(InspectorTest, ADesignEmptiedWhileInspectedIsReportedAsUnreadableAtTheNextZoom) {
  rt::ModalScript script;
  const std::string path = square("emptied.dst", "Tulip", "225");
  std::string bytes;
  {
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  auto p = rt::New<DST_Preview>(rt::New<rt::FolderItem>(path));
  auto inspector = Window_Picture::Create(p);
  inspector->setTitle(p->Name());
  inspector->Show();
  pictureViewer& view = *inspector->pictureViewer1();
  ASSERT_TRUE(settle(view));
  ASSERT_TRUE(view.image);
  const rt::String caption = inspector->DuoLabel1()->Text();

  std::filesystem::resize_file(path, 0);
  view.ContextualMenuAction(3);  // 200 %
  ASSERT_TRUE(settle(view));
  EXPECT_TRUE(view.image.isNil());
  EXPECT_TRUE(view.unreadable());
  EXPECT_EQ(view.noPictureText().toStdString(), "File Preview Error");
  ASSERT_EQ(script.records().size(), 1u);
  EXPECT_EQ(script.records()[0].message, "File Preview Error");
  EXPECT_EQ(inspector->Title().toStdString(), "emptied.dst");
  EXPECT_EQ(inspector->DuoLabel1()->Text().toStdString(), "");
  EXPECT_TRUE(inspector->Visible()) << "the window stays, to be zoomed again or closed";

  std::ofstream(path, std::ios::binary) << bytes;
  view.ContextualMenuAction(2);  // 100 %
  ASSERT_TRUE(settle(view));
  ASSERT_TRUE(view.image);
  EXPECT_FALSE(view.unreadable());
  EXPECT_EQ(inspector->Title().toStdString(), "Tulip");
  EXPECT_EQ(inspector->DuoLabel1()->Text().toStdString(), caption.toStdString());
  EXPECT_EQ(script.records().size(), 1u);
  inspector->Close();
}

// The caption shows its whole text on one line at every width the window takes, the widest a
// design gives included, and never runs under the link; a caption that fits keeps its place
// centred under the picture.
TEST_F(InspectorTest, TheCaptionShowsAllItsTextAtEveryWidth) {
  // Five-digit stitches, two-digit colours, sizes of four digits (9,999.8 mm each way).
  const std::string widest = star("widest.dst", {{kLabel, 16, "Widest"},
                                                 {kStitches, 7, "99999"},
                                                 {kColours, 3, "98"},
                                                 {kPlusX, 5, "49999"},
                                                 {kMinusX, 5, "49999"},
                                                 {kPlusY, 5, "49999"},
                                                 {kMinusY, 5, "49999"}});
  const auto advance = [](const rt::Label& label) {
    return label.widget()->fontMetrics().horizontalAdvance(
        QString::fromStdString(label.Text().toStdString()));
  };
  for (const std::string& path : {widest, square("small.dst", "Small", "225")}) {
    SCOPED_TRACE(path);
    rt::ModalScript script;
    auto p = rt::New<DST_Preview>(rt::New<rt::FolderItem>(path));
    auto inspector = Window_Picture::Create(p);
    inspector->Show();
    ASSERT_TRUE(settle(*inspector->pictureViewer1()));
    const rt::Ref<DuoLabel>& caption = inspector->DuoLabel1();
    ASSERT_EQ(caption->Text(), p->StatsShort());
    const int text = advance(*caption->MultiLabel1());
    if (path == widest) {
      EXPECT_EQ(caption->Text().toStdString(), "99,999 stitches, 99 colors, 9999.8 x 9999.8 mm");
      EXPECT_GT(text, 600 - 2 * 159) << "the caption's place at the design width is too narrow";
    }
    for (const int width : {inspector->MinWidth(), 600, 900}) {
      SCOPED_TRACE(width);
      inspector->setSize(width, 400);
      QCoreApplication::processEvents();
      ASSERT_EQ(inspector->Width(), width);
      const rt::Ref<KW_Link>& link = inspector->KW_Link1();
      const int linkText = link->Left() + link->Width() - advance(*link);
      for (const rt::Ref<MultiLabel>& label : {caption->MultiLabel1(), caption->MultiLabel2()}) {
        EXPECT_FALSE(label->Multiline());
        EXPECT_GE(label->Width(), text);
      }
      EXPECT_GE(caption->Left(), 0);
      EXPECT_LT(caption->Left() + caption->Width(), linkText);
      EXPECT_EQ(caption->Top(), 383);
      if (text <= width - 2 * 159) {
        EXPECT_EQ(caption->Left(), 159);
        EXPECT_EQ(caption->Width(), width - 2 * 159);
      }
    }
    inspector->Close();
    QCoreApplication::processEvents();
  }
}

TEST_F(InspectorTest, TwoPreviewsOfOneFileShareOneKey) {
  const std::string path = star("same.dst");
  auto a = rt::New<DST_Preview>(rt::New<rt::FolderItem>(path));
  auto b = rt::New<DST_Preview>(rt::New<rt::FolderItem>(path));
  auto inspector = Window_Picture::Create(a);
  EXPECT_TRUE(inspectorOf(b));
  inspector->Close();
}

TEST_F(InspectorTest, ADamagedDesignClosesTheWindowAndAlerts) {
  rt::ModalScript script;
  auto p = damaged("broken.dst");
  auto inspector = Window_Picture::Create(p);
  EXPECT_TRUE(inspector->Failed());
  EXPECT_FALSE(inspector->Visible());
  EXPECT_FALSE(inspectorOf(p));
  ASSERT_EQ(script.records().size(), 1u);
  EXPECT_EQ(script.records()[0].title, "Brodelle Alert");
  EXPECT_EQ(script.records()[0].message, "File Preview Error");
  EXPECT_EQ(script.records()[0].explanation,
            "There was an unexpected problem while trying to preview this file. You may wish "
            "to send a copy to the developer.");
}

// A design with more stitches than can be held (real ones of five million exist) is no fault of
// its file nor of the program: the window stays, its caption tells of the design, its canvas
// says the design cannot be drawn this large, and nothing alerts.
TEST_F(InspectorTest, ADesignTooLargeToHoldStaysOpenSayingSo) {
  rt::ModalScript script;
  const std::string path = square("huge.dst", "Huge", "1200");
  std::filesystem::resize_file(path, 512 + 3 * ((std::uintmax_t(1) << 22) + 1));
  auto p = rt::New<DST_Preview>(rt::New<rt::FolderItem>(path));
  auto inspector = Window_Picture::Create(p);
  inspector->Show();
  const pictureViewer& view = *inspector->pictureViewer1();
  ASSERT_TRUE(settle(view));
  EXPECT_FALSE(inspector->Failed());
  EXPECT_TRUE(inspector->Visible());
  EXPECT_TRUE(script.records().empty()) << script.records()[0].explanation.toStdString();
  EXPECT_TRUE(view.image.isNil());
  EXPECT_FALSE(view.unreadable());
  EXPECT_EQ(view.noPictureText().toStdString(),
            "Sorry.  Your computer cannot draw previews this large.");
  EXPECT_EQ(inspector->DuoLabel1()->Text(), p->StatsShort());
  inspector->Close();
  QCoreApplication::processEvents();
}

TEST_F(InspectorTest, TwoFilesWhosePathsDifferOnlyInCaseGetAnInspectorEach) {
  auto lower = design("rose.dst");
  auto upper = design("ROSE.dst");
  auto first = Window_Picture::Create(lower);
  auto second = Window_Picture::Create(upper);
  EXPECT_EQ(inspectorOf(lower), static_cast<rt::Object*>(first.get()));
  EXPECT_EQ(inspectorOf(upper), static_cast<rt::Object*>(second.get()));
  second->Close();
  QCoreApplication::processEvents();
  EXPECT_FALSE(inspectorOf(upper));
  EXPECT_EQ(inspectorOf(lower), static_cast<rt::Object*>(first.get())) << "the other stays";
  first->Close();
}

TEST_F(InspectorTest, OpensWithItsBottomBar) {
  auto inspector = Window_Picture::Create(design("bar.dst"));
  EXPECT_EQ(inspector->BottomThickness(), 0) << "set when the window opens";
  inspector->Show();
  EXPECT_EQ(inspector->BottomThickness(), 21);
  EXPECT_EQ(dynamic_cast<rt::ContentArea*>(inspector->content())->bottomBar(), 21);
  inspector->Close();
}

TEST_F(InspectorTest, TheFixerNudgesTheFrameOnceRightAfterCreation) {
  auto inspector = Window_Picture::Create(design("fixer.dst"));
  inspector->Show();
  QCoreApplication::processEvents();
  const QRect frame = inspector->mainWindow()->geometry();
  int resizes = 0;
  inspector->Resized.attach([&resizes] { ++resizes; });
  scheduler_.advance(milliseconds(1));
  QCoreApplication::processEvents();
  const int nudged = resizes;
  EXPECT_GT(nudged, 0) << "the frame grew by one pixel and back";
  scheduler_.advance(milliseconds(60000));
  QCoreApplication::processEvents();
  EXPECT_EQ(resizes, nudged) << "a single shot";
  EXPECT_EQ(inspector->Fixer()->Mode(), rt::Timer::Off);
  EXPECT_EQ(inspector->mainWindow()->geometry(), frame) << "the nudge leaves the frame as it was";
  inspector->Close();
}

TEST_F(InspectorTest, TheWindowStandsForTheDesignFile) {
  auto p = design("Rose Garden #1.dst");
  auto inspector = Window_Picture::Create(p);
  EXPECT_EQ(inspector->mainWindow()->windowFilePath().toStdString(), p->myFolderItem->path());
  inspector->Close();
}

TEST_F(InspectorTest, EachNewInspectorOpensOneStepFromTheLast) {
  auto first = Window_Picture::Create(design("one.dst"));
  auto second = Window_Picture::Create(design("two.dst"));
  const QPoint step(StaggeredPlacement::kStep, StaggeredPlacement::kStep);
  const QPoint a = first->mainWindow()->pos();
  const QPoint b = second->mainWindow()->pos();
  const QPoint start = QGuiApplication::primaryScreen()->availableGeometry().topLeft() + step;
  EXPECT_TRUE(b == a + step || b == start) << "one step on, or back at the start";
  EXPECT_NE(a, b);
  first->Close();
  second->Close();
}

TEST_F(InspectorTest, OneFlashRunsRedGreenBlueAndStops) {
  auto inspector = Window_Picture::Create(design("flash.dst"));
  const std::pair<std::uint32_t, std::uint32_t> steps[] = {
      {0x0000FF, 0xFF0000}, {0xFF0000, 0x00FF00}, {0x00FF00, 0x0000FF}};
  inspector->Flasher()->setMode(rt::Timer::Multiple);
  for (const auto& [from, to] : steps) {
    EXPECT_EQ(inspector->KW_Link1()->TextColor().Value(), from);
    EXPECT_EQ(inspector->Flasher()->Mode(), rt::Timer::Multiple);
    inspector->KW_Link1()->setUnderline(true);
    inspector->Flasher_Action();
    EXPECT_EQ(inspector->KW_Link1()->TextColor().Value(), to);
    EXPECT_FALSE(inspector->KW_Link1()->Underline());
  }
  EXPECT_EQ(inspector->Flasher()->Mode(), rt::Timer::Off);

  inspector->KW_Link1()->setTextColor(rt::Color(0x123456));
  inspector->Flasher()->setMode(rt::Timer::Multiple);
  inspector->Flasher_Action();
  EXPECT_EQ(inspector->KW_Link1()->TextColor().Value(), 0x123456u) << "any other colour stays";
  EXPECT_EQ(inspector->Flasher()->Mode(), rt::Timer::Off);
  inspector->Close();
}

TEST_F(InspectorTest, TheFirstFlashComesAfterFiveSecondsThenAtRandomIntervals) {
  Globals::myRand()->setSeed(42);
  rt::Random expected;
  expected.setSeed(42);
  auto inspector = Window_Picture::Create(design("timer.dst"));
  EXPECT_EQ(inspector->Adnimator()->Period(), 5000);
  scheduler_.advance(milliseconds(4999));
  EXPECT_EQ(inspector->Flasher()->Mode(), rt::Timer::Off);
  scheduler_.advance(milliseconds(1));
  EXPECT_EQ(inspector->Flasher()->Mode(), rt::Timer::Multiple);
  const int period = inspector->Adnimator()->Period();
  EXPECT_EQ(period, expected.InRange(20000, 80000));
  scheduler_.advance(milliseconds(66 * 3));
  EXPECT_EQ(inspector->Flasher()->Mode(), rt::Timer::Off);
  EXPECT_EQ(inspector->KW_Link1()->TextColor().Value(), 0x0000FFu);
  inspector->Close();
}

TEST_F(InspectorTest, TheHiddenCheckBoxTogglesTransparency) {
  auto inspector = Window_Picture::Create(design("alpha.dst"));
  const double steps[] = {0.6, 1.0, 0.6};
  for (const double alpha : steps) {
    inspector->CheckBox1_Action();
    EXPECT_NEAR(inspector->AlphaValue(), alpha, 0.01);
  }
  inspector->Close();
}

// On a screen at a scale the picture is drawn in the screen's device pixels and keeps its real
// size in the view's: a 200 mm design at 100 % is 800 of the view's pixels at every scale.
TEST_F(InspectorTest, OnAScaledScreenThePictureIsSharpAndItsRealSizeReal) {
  const char* scale = test_support::scaleUnderTest();
  if (!scale) GTEST_SKIP() << "runs in a child at a scale (InspectorAtAScale)";
  const double ratio = std::atof(scale);
  const std::string path = square("scaled.dst", "Fill", "1000");
  auto inspector = Window_Picture::Create(rt::New<DST_Preview>(rt::New<rt::FolderItem>(path)));
  const pictureViewer& view = *inspector->pictureViewer1();
  ASSERT_TRUE(settle(view));
  ASSERT_TRUE(view.image);
  EXPECT_DOUBLE_EQ(view.imageRatio, ratio);
  EXPECT_EQ(view.image->Width(), std::lround(800 * ratio));
  EXPECT_EQ(std::lround(view.image->Width() / view.imageRatio), 800);
  inspector->Close();
}

TEST(InspectorAtAScale, ThePictureFollowsTheScreensScale) {
  if (test_support::scaleUnderTest()) return;
  test_support::runAtScales("InspectorTest.OnAScaledScreenThePictureIsSharpAndItsRealSizeReal",
                            {"1", "1.5", "2"});
}

}  // namespace
