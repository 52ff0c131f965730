#include "windows/Window_Picture.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QWidget>
#include <algorithm>

#include "previews/Globals.h"
#include "previews/Localize.h"
#include "previews/Maker.h"
#include "windows/StaggeredPlacement.h"

namespace {

constexpr rt::Color kBlue(0x0000FF);
constexpr rt::Color kRed(0xFF0000);
constexpr rt::Color kGreen(0x00FF00);

constexpr const char* kPreviewError = "File Preview Error";
constexpr const char* kPreviewErrorExplanation =
    "There was an unexpected problem while trying to preview this file. You may wish to send a "
    "copy to the developer.";

// The caption's place at the design width: 159 pixels in from either edge.
constexpr int kCaptionInset = 159;
// What the caption keeps clear of the window's left edge and of the link's text.
constexpr int kCaptionMargin = 8;

int textWidth(const rt::Label& label) {
  const QWidget* widget = label.widget();
  const QString text = QString::fromStdString(label.Text().toStdString());
  // A pixel either side for the glyphs' overhang.
  return widget->fontMetrics().horizontalAdvance(text) + 2;
}

}  // namespace

rt::Ref<Window_Picture> Window_Picture::Create(const rt::Ref<DST_Preview>& preview) {
  rt::Ref<Window_Picture> window(new Window_Picture);
  window->load(preview);
  return window;
}

Window_Picture::Window_Picture() : CocoaWindow(600, 400) {
  Layout();
  CreateControls();
}

void Window_Picture::Layout() {
  setTitle("Inspector");
  setFrameKind(Frame::Document);
  // Resizeable first: it frees the window's size limits, which the limits below then set.
  setResizeable(true);
  setMinWidth(560);
  setMinHeight(300);
  setMaxWidth(8192);
  setMaxHeight(8192);
  place();
}

// Placed before the picture sizes the window, which keeps it within the screen from there.
void Window_Picture::place() {
  static StaggeredPlacement inspectors;
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  mainWindow()->move(
      inspectors.next(screen->availableGeometry(), mainWindow()->frameGeometry().size()));
}

void Window_Picture::CreateControls() {
  pictureViewer1_ = rt::New<pictureViewer>(*this);
  pictureViewer1_->setBounds(0, -1, 600, 381);
  addControl(pictureViewer1_);

  Separator1_ = rt::New<rt::Canvas>();
  Separator1_->setBounds(-5, 378, 610, 4);
  Separator1_->setLocks(true, false, true, true);
  Separator1_->Paint.attach([](rt::Graphics& g) {
    g.setForeColor(rt::Color(0xAAAAAA));
    g.DrawLine(0, 1, g.Width(), 1);
  });
  addControl(Separator1_);
  addCaption();
  addTimers();
}

void Window_Picture::addCaption() {
  DuoLabel1_ = rt::New<DuoLabel>();
  DuoLabel1_->setBounds(kCaptionInset, 383, 600 - 2 * kCaptionInset, 14);
  // It follows the bottom edge; across, placeCaption sets it at every width.
  DuoLabel1_->setLocks(false, false, false, true);
  DuoLabel1_->setTextAlign(1);
  DuoLabel1_->setMultiline(false);
  DuoLabel1_->setTextFont("SmallSystem");
  DuoLabel1_->setTextSize(0);
  addControl(DuoLabel1_);

  // Kept beyond the right edge at every width, so it is never seen.
  CheckBox1_ = rt::New<CheckBox>();
  CheckBox1_->setBounds(630, 236, 100, 20);
  CheckBox1_->setLocks(false, false, true, true);
  CheckBox1_->setCaption("Transparent");
  CheckBox1_->Action.attach([this] { CheckBox1_Action(); });
  addControl(CheckBox1_);

  KW_Link1_ = rt::New<KW_Link>();
  KW_Link1_->setBounds(453, 383, 130, 14);
  KW_Link1_->setLocks(false, false, true, true);
  KW_Link1_->setText(Localize::kLOC_About_More());
  KW_Link1_->setTextAlign(2);
  KW_Link1_->setTextColor(kBlue);
  KW_Link1_->setUnderline(false);
  KW_Link1_->setMultiline(false);
  KW_Link1_->setTextFont("SmallSystem");
  KW_Link1_->URL = rt::String(Maker::PageURL(Maker::kMorePage));
  addControl(KW_Link1_);
}

void Window_Picture::addTimers() {
  Fixer_ = rt::New<rt::Timer>();
  Fixer_->setPeriod(1);
  Fixer_->Action.attach([this] { Fixer_Action(); });
  Fixer_->setMode(rt::Timer::Single);
  Adnimator_ = rt::New<rt::Timer>();
  Adnimator_->setPeriod(5000);
  Adnimator_->Action.attach([this] { Adnimator_Action(); });
  Adnimator_->setMode(rt::Timer::Multiple);
  Flasher_ = rt::New<rt::Timer>();
  Flasher_->setPeriod(66);
  Flasher_->Action.attach([this] { Flasher_Action(); });
}

void Window_Picture::load(const rt::Ref<DST_Preview>& preview) {
  setProxy(preview->myFolderItem);
  // Raised from the event loop, after this has returned, when the design could not be drawn.
  pictureViewer1_->DrawingFailed.attach([this] { fail(); });
  // A design rewritten while it is shown: its name and statistics follow it.
  pictureViewer1_->DesignChanged.attach([this] {
    setTitle(pictureViewer1_->myDST->Name());
    setCaption(pictureViewer1_->myDST->StatsShort());
  });
  // A design that cannot be read any more: no header names it or gives its statistics.
  pictureViewer1_->DesignUnreadable.attach([this] {
    const rt::Ref<DST_Preview>& design = pictureViewer1_->myDST;
    if (design && design->myFolderItem) setTitle(design->myFolderItem->Name());
    setCaption("");
    Globals::Alert(kPreviewError, kPreviewErrorExplanation, mainWindow());
  });
  if (pictureViewer1_->setPicture(preview)) {
    DuoLabel1_->setMultiline(false);
    setCaption(preview->StatsShort());
    return;
  }
  fail();
}

void Window_Picture::setCaption(const rt::String& text) {
  DuoLabel1_->setText(text);
  placeCaption();
}

// The caption stays on one line, centred under the picture where its text fits there. A wider
// text widens the label about the centre and, short of room, moves it left of the link's text;
// a window too narrow even then is made no narrower than the text needs.
void Window_Picture::placeCaption() {
  if (!DuoLabel1_ || !KW_Link1_) return;
  const int text = textWidth(*DuoLabel1_->MultiLabel1());
  const int linkText = std::min(textWidth(*KW_Link1_), KW_Link1_->Width());
  // The link keeps its distance to the right edge whatever the window's width.
  const int linkFromRight = Width() - (KW_Link1_->Left() + KW_Link1_->Width());
  const int roomRight = Width() - linkFromRight - linkText - kCaptionMargin;
  const int needed = kCaptionMargin + text + (Width() - roomRight);
  if (needed > MinWidth()) setMinWidth(needed);
  const int width = std::max(Width() - 2 * kCaptionInset, text);
  int left = (Width() - width) / 2;
  left = std::max(std::min(left, roomRight - width), kCaptionMargin);
  DuoLabel1_->setBounds(left, DuoLabel1_->Top(), width, DuoLabel1_->Height());
}

void Window_Picture::Event_Resized() {
  placeCaption();
  CocoaWindow::Event_Resized();
}

void Window_Picture::fail() {
  failed_ = true;
  Close();
  Globals::Alert(kPreviewError, kPreviewErrorExplanation, nullptr);
}

void Window_Picture::Event_Open() {
  setBottomThickness(21);
  CocoaWindow::Event_Open();
}

void Window_Picture::Event_Close() {
  pictureViewer1_->unregister();
  CocoaWindow::Event_Close();
}

void Window_Picture::CheckBox1_Action() {
  setAlphaValue(AlphaValue() == 1.0f ? 0.6f : 1.0f);
}

void Window_Picture::Fixer_Action() {
  FixMouseEvents();
}

void Window_Picture::Adnimator_Action() {
  Flasher_->setMode(rt::Timer::Multiple);
  Adnimator_->setPeriod(static_cast<int>(Globals::myRand()->InRange(20000, 80000)));
}

void Window_Picture::Flasher_Action() {
  KW_Link1_->setUnderline(false);
  const rt::Color colour = KW_Link1_->TextColor();
  if (colour == kBlue) {
    KW_Link1_->setTextColor(kRed);
  } else if (colour == kRed) {
    KW_Link1_->setTextColor(kGreen);
  } else {
    if (colour == kGreen) KW_Link1_->setTextColor(kBlue);
    Flasher_->setMode(rt::Timer::Off);
  }
}
