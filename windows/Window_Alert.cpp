#include "windows/Window_Alert.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <algorithm>

#include "previews/BundleResources.h"

namespace {

// What the window manager's title bar may take of the screen's height.
constexpr int kTitleBarRoom = 40;

rt::Ref<rt::Label> makeLabel(int top, int height) {
  auto label = rt::New<rt::Label>();
  label->setBounds(101, top, 349, height);
  label->setLocks(true, true, true, false);
  label->setTextColor(rt::Color(0x000000));
  label->setTextFont("SmallSystem");
  return label;
}

rt::Ref<rt::PushButton> makeButton(int left, const char* caption) {
  auto button = rt::New<rt::PushButton>();
  button->setBounds(left, 88, 80, 20);
  button->setLocks(false, false, true, true);
  button->setCaption(caption);
  return button;
}

}  // namespace

Window_Alert::Window_Alert(const rt::String& main, const rt::String& sub, const rt::String& title,
                           bool showCancel)
    : CocoaWindow(470, 128) {
  Layout();
  CreateControls();
  label_Main_->setText(main);
  label_Sub_->setText(sub);
  fitExplanation();
  setTitle(title);
  button_Cancel_->setVisible(showCancel);
}

void Window_Alert::Layout() {
  setMinWidth(64);
  setMinHeight(64);
  setMaxWidth(32000);
  setMaxHeight(32000);
  setFrameKind(Frame::MovableModal);
  setResizeable(false);
  // A dialog with a title and no close, minimise or zoom button.
  setTitleBarButtons(false, false, false);
}

void Window_Alert::CreateControls() {
  Canvas1_ = rt::New<rt::Canvas>();
  Canvas1_->setBounds(20, 14, 64, 64);
  Canvas1_->setAcceptFocus(false);
  Canvas1_->Paint.attach([this](rt::Graphics& g) { paintIcon(g); });
  addControl(Canvas1_);

  label_Main_ = makeLabel(16, 20);
  label_Main_->setTextSize(14);
  label_Main_->setBold(true);
  label_Main_->setMultiline(false);
  addControl(label_Main_);

  button_OK_ = makeButton(370, "OK");
  button_OK_->setDefault(true);
  button_OK_->Action.attach([this] { button_OK_Action(); });
  addControl(button_OK_);

  // Not the cancel button: the escape key leaves the alert open, whether Cancel shows or not.
  button_Cancel_ = makeButton(278, "Cancel");
  button_Cancel_->Action.attach([this] { button_Cancel_Action(); });
  addControl(button_Cancel_);

  label_Sub_ = makeLabel(46, 30);
  label_Sub_->setMultiline(true);
  addControl(label_Sub_);
}

// The explanation shows whole: the window grows by what the text needs beyond the label's two
// lines, as far as the screen's height allows (the buttons follow the bottom edge).
void Window_Alert::fitExplanation() {
  const int needed = label_Sub_->widget()->heightForWidth(label_Sub_->Width());
  int grow = needed - label_Sub_->Height();
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    grow = std::min(grow, screen->availableGeometry().height() - kTitleBarRoom - Height());
  }
  if (grow <= 0) return;
  setHeight(Height() + grow);
  label_Sub_->setBounds(label_Sub_->Left(), label_Sub_->Top(), label_Sub_->Width(),
                        label_Sub_->Height() + grow);
}

void Window_Alert::paintIcon(rt::Graphics& g) const {
  // Without the bundle's picture the icon's place stays empty. At a ratio above 1 the icon drawn
  // at twice the size fills the 64 points with its own pixels.
  if (rt::Ref<rt::Picture> twice = AlertCautionIcon64At2x(); twice && g.PixelRatio() > 1) {
    g.DrawPicture(twice, 0, 0, 64, 64, 0, 0, twice->Width(), twice->Height());
  } else if (rt::Ref<rt::Picture> icon = AlertCautionIcon64()) {
    g.DrawPicture(icon, 0, 0);
  }
}
