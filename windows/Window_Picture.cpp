#include "windows/Window_Picture.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>

#include "previews/Globals.h"
#include "previews/Localize.h"
#include "previews/Maker.h"
#include "windows/StaggeredPlacement.h"

namespace {

constexpr rt::Color kBlue(0x0000FF);
constexpr rt::Color kRed(0xFF0000);
constexpr rt::Color kGreen(0x00FF00);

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
  DuoLabel1_->setBounds(159, 383, 282, 14);
  DuoLabel1_->setLocks(true, false, true, true);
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
    DuoLabel1_->setText(pictureViewer1_->myDST->StatsShort());
  });
  if (pictureViewer1_->setPicture(preview)) {
    DuoLabel1_->setMultiline(false);
    DuoLabel1_->setText(preview->StatsShort());
    return;
  }
  fail();
}

void Window_Picture::fail() {
  failed_ = true;
  Close();
  Globals::Alert("File Preview Error",
                 "There was an unexpected problem while trying to preview this file. You may "
                 "wish to send a copy to the developer.",
                 nullptr);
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
