#include "runtime/ui/Window.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLayout>
#include <QMenuBar>
#include <QScreen>
#include <algorithm>

#include "runtime/ui/Application.h"
#include "runtime/ui/ControlText.h"
#include "runtime/ui/NativeWindowClasses.h"
#include "runtime/ui/WindowWidget.h"

namespace rt {

namespace {

// What a window manager's frame takes around a window not yet shown: its borders and title bar.
constexpr QSize kFrameRoom(12, 40);

// The frame bar and size grip of each frame kind.
Qt::WindowFlags flagsFor(Window::Frame frame) {
  switch (frame) {
    case Window::Frame::Document:
      return Qt::Window;
    case Window::Frame::MovableModal:
    case Window::Frame::ModalDialog:
      return Qt::Dialog;
    case Window::Frame::Floating:
      return Qt::Tool;
    case Window::Frame::Plain:
      return Qt::Window | Qt::FramelessWindowHint;
  }
  return Qt::Window;
}

}  // namespace

Window::Window(int width, int height) : widget_(std::make_unique<WindowWidget>(*this)) {
  // The menu bar belongs to the application: its commands work whichever window is in front.
  if (Application* app = Application::instance()) setMenuBar(app->MenuBar());
  setSize(width, height);
}

Window::~Window() {
  for (const auto& control : controls_) control->close();
  if (handle_) CFRelease(handle_);
}

void Window::addControl(const Ref<Control>& control) {
  control->embedIn(content());
  controls_.push_back(control);
}

String Window::Title() const {
  return fromWindowTitleText(widget_->windowTitle());
}

void Window::setTitle(const String& title) {
  widget_->setWindowTitle(windowTitleText(title));
}

void Window::setMenuBar(const Ref<rt::MenuBar>& bar) {
  if (bar.get() == menuBar_.get() && (bar.isNil() || widget_->menuWidget())) return;
  const int width = Width(), height = Height();
  menuBar_ = bar;
  widget_->setMenuWidget(bar ? bar->newWidget(widget_.get()) : nullptr);
  setSize(width, height);
}

int Window::Left() const {
  return widget_->geometry().left() + content()->x();
}
void Window::setLeft(int left) {
  widget_->move(left - content()->x(), widget_->y());
}
int Window::Top() const {
  return widget_->geometry().top() + content()->y();
}
void Window::setTop(int top) {
  widget_->move(widget_->x(), top - content()->y());
}

int Window::Width() const {
  layOut();
  return content()->width();
}
void Window::setWidth(int width) {
  layOut();
  resizeFrame(widget_->width() - content()->width() + width, widget_->height());
}
int Window::Height() const {
  layOut();
  return content()->height();
}
void Window::setHeight(int height) {
  layOut();
  resizeFrame(widget_->width(), widget_->height() - content()->height() + height);
}
// A window the user cannot resize keeps the size the code gives it.
void Window::resizeFrame(int width, int height) {
  if (resizeable_) {
    widget_->resize(width, height);
  } else {
    widget_->setFixedSize(width, height);
  }
  layOut();
}

void Window::setSize(int width, int height) {
  setWidth(width);
  setHeight(height);
}

// The limits are the content area's. The minimum sits on the content widget, from which the
// window's layout adds the menu bar and toolbar; the maximum is the window's, given the room
// they take now, and is worked out again whenever the window's size changes.
int Window::MinWidth() const {
  return content()->minimumWidth();
}
void Window::setMinWidth(int width) {
  content()->setMinimumWidth(width);
  applyLimits();
}
int Window::MinHeight() const {
  return content()->minimumHeight();
}
void Window::setMinHeight(int height) {
  content()->setMinimumHeight(height);
  applyLimits();
}
int Window::MaxWidth() const {
  return maxWidth_;
}
void Window::setMaxWidth(int width) {
  maxWidth_ = width;
  applyLimits();
}
int Window::MaxHeight() const {
  return maxHeight_;
}
void Window::setMaxHeight(int height) {
  maxHeight_ = height;
  applyLimits();
}

void Window::setResizeable(bool resizeable) {
  resizeable_ = resizeable;
  applyLimits();
}

void Window::applyLimits() const {
  if (!resizeable_) {
    widget_->setFixedSize(widget_->size());
    return;
  }
  widget_->setMinimumSize(0, 0);
  keepMaximum();
  if (QLayout* layout = widget_->layout()) {
    layout->invalidate();
    layout->activate();
  }
}

void Window::keepMaximum() const {
  if (!resizeable_) return;
  layOut();
  const auto grown = [](int limit, int extra) {
    return static_cast<int>(std::min<long long>(QWIDGETSIZE_MAX, 0LL + limit + extra));
  };
  const QSize extra = widget_->size() - content()->size();
  widget_->setMaximumSize(grown(maxWidth_, extra.width()), grown(maxHeight_, extra.height()));
}

void Window::setFrameKind(Frame frame) {
  frame_ = frame;
  if (frame == Frame::MovableModal || frame == Frame::ModalDialog) setMenuBar(nullptr);
  applyFlags();
}

void Window::setTitleBarButtons(bool close, bool minimize, bool maximize) {
  buttons_ = {close, minimize, maximize};
  applyFlags();
}

void Window::applyFlags() {
  Qt::WindowFlags flags = flagsFor(frame_);
  if (buttons_) {
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (buttons_->close) flags |= Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint;
    if (buttons_->minimize) flags |= Qt::WindowMinimizeButtonHint;
    if (buttons_->maximize) flags |= Qt::WindowMaximizeButtonHint;
  }
  const bool shown = widget_->isVisible();
  widget_->setWindowFlags(flags);
  widget_->setWindowModality(frame_ == Frame::ModalDialog ? Qt::ApplicationModal : Qt::NonModal);
  if (shown) widget_->show();
}

bool Window::Visible() const {
  return widget_->isVisible();
}

void Window::Show() {
  if (!opened_) {
    fitScreen();
    place();
    // The fonts its controls draw with are found and opened now, before the window maps, not
    // in the middle of its first frame (matching a family to its fallbacks takes milliseconds).
    for (QWidget* w : widget_->findChildren<QWidget*>()) (void)QFontMetrics(w->font()).height();
  }
  // Shown again from the desktop's dock or task list, a minimised window comes back as it was
  // (maximised stays maximised), and forward.
  if (widget_->isMinimized())
    widget_->setWindowState(widget_->windowState() & ~Qt::WindowMinimized);
  widget_->show();
  widget_->raise();
  widget_->activateWindow();
}

void Window::Hide() {
  widget_->hide();
}

void Window::Close() {
  if (closed_) return;
  closed_ = true;
  Event_Close();
  for (const auto& control : controls_) control->close();
  widget_->hide();
}

os::objc::id Window::Handle() {
  if (!handle_) handle_ = newNativeWindowObject(mainWindow());
  return handle_;
}

QMainWindow* Window::mainWindow() const noexcept {
  return widget_.get();
}

QWidget* Window::content() const noexcept {
  return widget_->centralWidget();
}

// A hidden window lays out its menu bar, toolbar and content only when it is shown; sizes set
// before that are worked out against the layout as it will be.
void Window::layOut() const {
  if (widget_->isVisible()) return;
  // The layout leaves the menu bar to the window's first resize, so its room is taken here.
  QRect rect = widget_->rect();
  if (QWidget* bar = widget_->menuWidget()) {
    int height = bar->heightForWidth(rect.width());
    if (height < 0) height = bar->sizeHint().height();
    bar->setGeometry(rect.left(), rect.top(), rect.width(), height);
    rect.setTop(rect.top() + height);
  }
  widget_->layout()->setGeometry(rect);
}

void Window::opening() {
  if (opened_) return;
  opened_ = true;
  for (const auto& control : controls_) control->open();
  Event_Open();
}

// A window opens no larger than its screen's free room less its frame's (a laptop at 150 % has
// less room than a window's size asks for), and no smaller than its minimum; on a screen with
// room its size is as the code set it.
void Window::fitScreen() {
  const QScreen* screen = widget_->screen();
  if (!screen) return;
  // The frame's room as the window manager drew it, or what a title bar and borders take.
  QSize frame = widget_->frameGeometry().size() - widget_->size();
  if (frame.isEmpty()) frame = kFrameRoom;
  const QSize size = widget_->size();
  // Qt keeps a resizable window at its minimum size (the controls' and layout's).
  const QSize fitted = size.boundedTo(screen->availableGeometry().size() - frame);
  if (fitted != size) resizeFrame(fitted.width(), fitted.height());
}

void Window::place() {
  if (placement_ == Placement::Default) return;
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  QRect frame = widget_->frameGeometry();
  frame.moveCenter(screen->availableGeometry().center());
  widget_->move(frame.topLeft());
}

}  // namespace rt
