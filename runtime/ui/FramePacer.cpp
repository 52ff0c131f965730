#include "runtime/ui/FramePacer.h"

#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMetaObject>
#include <QWidget>
#include <QWindow>
#include <cstdlib>

namespace rt {

namespace {

// The question is the cheapest request with a reply; the server answers requests in order, so
// the answer comes once every frame sent before it has been read.
class X11Server final : public FramePacer::DisplayServer {
 public:
  explicit X11Server(xcb_connection_t* connection) : connection_(connection) {}

  unsigned ask() override {
    const xcb_get_input_focus_cookie_t cookie = xcb_get_input_focus(connection_);
    xcb_flush(connection_);
    return cookie.sequence;
  }

  bool answered(unsigned question) override {
    void* reply = nullptr;
    xcb_generic_error_t* error = nullptr;
    if (!xcb_poll_for_reply(connection_, question, &reply, &error)) return false;
    std::free(reply);
    std::free(error);
    return true;
  }

  void forget(unsigned question) override { xcb_discard_reply(connection_, question); }

 private:
  xcb_connection_t* connection_;
};

}  // namespace

std::unique_ptr<FramePacer::DisplayServer> FramePacer::x11Server() {
  auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  if (!app) return nullptr;
  auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11 || !x11->connection() || xcb_connection_has_error(x11->connection())) return nullptr;
  return std::make_unique<X11Server>(x11->connection());
}

FramePacer::FramePacer(QWidget& window, std::unique_ptr<DisplayServer> server)
    : window_(window), server_(std::move(server)) {
  poll_.setInterval(1);
  poll_.setTimerType(Qt::PreciseTimer);
  connect(&poll_, &QTimer::timeout, this, [this] { check(); });
  if (server_) window_.installEventFilter(this);
}

FramePacer::~FramePacer() {
  // While Qt closes down, its connection to the server may already be gone.
  if (question_ && !QCoreApplication::closingDown()) server_->forget(*question_);
}

// An update request is painted and sent as the window handles it, and so is an exposure of its
// window-system window; the pacer hears of the frame just after, before any later update.
bool FramePacer::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &window_ && window_.windowHandle() != systemWindow_) {
    systemWindow_ = window_.windowHandle();
    if (systemWindow_) systemWindow_->installEventFilter(this);
  }
  if (watched == &window_ && event->type() == QEvent::UpdateRequest) {
    if (question_) {
      held_ = true;
      return true;
    }
    sentSoon();
  } else if (watched == systemWindow_ && event->type() == QEvent::Expose) {
    sentSoon();
  }
  return false;
}

void FramePacer::sentSoon() {
  QMetaObject::invokeMethod(
      this, [this] { sent(); }, Qt::QueuedConnection);
}

void FramePacer::sent() {
  if (question_) server_->forget(*question_);
  question_ = server_->ask();
  asked_.start();
  poll_.start();
}

void FramePacer::check() {
  if (!question_) return poll_.stop();
  if (server_->answered(*question_)) {
    question_.reset();
  } else if (asked_.elapsed() >= kPatience) {
    server_->forget(*question_);
    question_.reset();
  } else {
    return;
  }
  poll_.stop();
  release();
}

void FramePacer::release() {
  if (!held_) return;
  held_ = false;
  QCoreApplication::postEvent(&window_, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
}

}  // namespace rt
