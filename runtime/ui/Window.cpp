#include "runtime/ui/Window.h"

#include <QCloseEvent>
#include <QMainWindow>

namespace rt {

// Closes the window's controls when the user closes the window.
class Window::Frame : public QMainWindow {
 public:
  explicit Frame(Window& owner) : owner_(owner) {}

 protected:
  void closeEvent(QCloseEvent* e) override {
    owner_.Close();
    e->accept();
  }

 private:
  Window& owner_;
};

Window::Window(int width, int height) : window_(std::make_unique<Frame>(*this)) {
  window_->setCentralWidget(new QWidget);
  window_->resize(width, height);
}

Window::~Window() {
  for (const auto& control : controls_) control->close();
  controls_.clear();
}

QWidget* Window::content() const {
  return window_->centralWidget();
}

void Window::addControl(const Ref<Control>& control) {
  control->embedIn(content());
  controls_.push_back(control);
}

int Window::Width() const {
  return content()->width();
}
int Window::Height() const {
  return content()->height();
}
void Window::setSize(int width, int height) {
  window_->resize(width, height);
}
int Window::MinWidth() const {
  return window_->minimumWidth();
}
void Window::setMinWidth(int width) {
  window_->setMinimumWidth(width);
}
int Window::MinHeight() const {
  return window_->minimumHeight();
}
void Window::setMinHeight(int height) {
  window_->setMinimumHeight(height);
}

void Window::Show() {
  window_->show();
  if (opened_) return;
  opened_ = true;
  for (const auto& control : controls_) control->open();
}

void Window::Close() {
  if (closed_) return;
  closed_ = true;
  for (const auto& control : controls_) control->close();
  window_->hide();
}

}  // namespace rt
