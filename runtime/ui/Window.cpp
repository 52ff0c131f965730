#include "runtime/ui/Window.h"

#include <sys/mman.h>
#include <unistd.h>

#include <QBackingStore>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QLayout>
#include <QMenuBar>
#include <QMetaObject>
#include <QScreen>
#include <algorithm>
#include <cstdint>

#include "runtime/ui/Application.h"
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
    place();
    prepareBackingStore();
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

namespace {

// The image a window's store paints into, if it is one.
const QImage* storeImage(QWidget& widget) {
  QBackingStore* store = widget.backingStore();
  return store ? dynamic_cast<const QImage*>(store->paintDevice()) : nullptr;
}

// Loads a byte of each page of the window's store from `from` on, a few pages at a time and
// between events, on the GUI thread, which owns the store: where a hypervisor shadows the
// guest's page tables, the first load or store from user code costs about as much as a fault
// even once the kernel has brought the page in, and the first paint would take them all. Stops
// once the store has been replaced; a call posted to a window that has gone is dropped.
void touchStore(QWidget* widget, const uchar* bits, qsizetype size, qsizetype from) {
  const QImage* image = storeImage(*widget);
  if (!image || image->constBits() != bits || image->sizeInBytes() != size) return;
  constexpr qsizetype kPagesAtOnce = 64;
  const auto page = static_cast<qsizetype>(sysconf(_SC_PAGESIZE));
  const auto* pixels = static_cast<const volatile uchar*>(bits);
  const qsizetype to = std::min(size, from + kPagesAtOnce * page);
  for (qsizetype at = from; at < to; at += page) (void)pixels[at];
  if (to < size)
    QMetaObject::invokeMethod(
        widget, [=] { touchStore(widget, bits, size, to); }, Qt::QueuedConnection);
}

}  // namespace

// A window's first paint writes every pixel of a store the system has only just handed over,
// and the display server then reads all of it; where a first touch of memory is dear, both
// waits fall on the GUI thread. The store is made at the window's size before the window shows,
// and its pages are brought in on another thread meanwhile; nothing is written to them, so a
// paint that starts first, or anything else that comes to use that memory, is undisturbed. Once
// they are in, the GUI thread touches them between events (`touchStore`).
void Window::prepareBackingStore() {
#ifdef MADV_POPULATE_WRITE
  if (widget_->isVisible()) return;
  widget_->winId();
  QBackingStore* store = widget_->backingStore();
  if (!store) return;
  store->resize(widget_->size());
  const QImage* image = storeImage(*widget_);
  if (!image || image->isNull()) return;
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const uchar* bits = image->constBits();
  const qsizetype size = image->sizeInBytes();
  const auto first = reinterpret_cast<std::uintptr_t>(bits);
  const std::uintptr_t begin = first & ~(page - 1);
  const std::uintptr_t end = first + static_cast<std::uintptr_t>(size);
  QWidget* widget = widget_.get();
  // The thread ends before the window goes (see storePages_), so the widget is there to post to.
  storePages_ = std::jthread([begin, end, widget, bits, size] {
    // A system without this call leaves the store to be touched by the first paint.
    if (madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE) != 0) return;
    QMetaObject::invokeMethod(
        widget, [=] { touchStore(widget, bits, size, 0); }, Qt::QueuedConnection);
  });
#endif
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

void Window::place() {
  if (placement_ == Placement::Default) return;
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  QRect frame = widget_->frameGeometry();
  frame.moveCenter(screen->availableGeometry().center());
  widget_->move(frame.topLeft());
}

}  // namespace rt
