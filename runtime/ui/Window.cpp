#include "runtime/ui/Window.h"

#include <QGuiApplication>
#include <QLayout>
#include <QScreen>

#include "runtime/ui/ControlText.h"
#include "runtime/ui/NativeWindowClasses.h"
#include "runtime/ui/WindowWidget.h"

namespace rt {

namespace {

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
  widget_->resize(widget_->width() - content()->width() + width, widget_->height());
  layOut();
}
int Window::Height() const {
  layOut();
  return content()->height();
}
void Window::setHeight(int height) {
  layOut();
  widget_->resize(widget_->width(), widget_->height() - content()->height() + height);
  layOut();
}
void Window::setSize(int width, int height) {
  setWidth(width);
  setHeight(height);
}

int Window::MinWidth() const {
  return widget_->minimumWidth();
}
void Window::setMinWidth(int width) {
  widget_->setMinimumWidth(width);
}
int Window::MinHeight() const {
  return widget_->minimumHeight();
}
void Window::setMinHeight(int height) {
  widget_->setMinimumHeight(height);
}
int Window::MaxWidth() const {
  return widget_->maximumWidth();
}
void Window::setMaxWidth(int width) {
  widget_->setMaximumWidth(width);
}
int Window::MaxHeight() const {
  return widget_->maximumHeight();
}
void Window::setMaxHeight(int height) {
  widget_->setMaximumHeight(height);
}

void Window::setResizeable(bool resizeable) {
  resizeable_ = resizeable;
  if (resizeable) {
    widget_->setMinimumSize(0, 0);
    widget_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  } else {
    widget_->setFixedSize(widget_->size());
  }
}

void Window::setFrameKind(Frame frame) {
  frame_ = frame;
  const bool shown = widget_->isVisible();
  widget_->setWindowFlags(flagsFor(frame));
  widget_->setWindowModality(frame == Frame::ModalDialog ? Qt::ApplicationModal : Qt::NonModal);
  if (shown) widget_->show();
}

bool Window::Visible() const {
  return widget_->isVisible();
}

void Window::Show() {
  if (!opened_) place();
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
  if (!widget_->isVisible()) widget_->layout()->setGeometry(widget_->rect());
}

void Window::opening() {
  if (opened_) return;
  opened_ = true;
  for (const auto& control : controls_) control->open();
  Event_Open();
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
