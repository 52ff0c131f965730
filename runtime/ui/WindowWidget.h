#pragma once

#include <QMainWindow>

namespace rt {

class Window;

// The Qt side of a runtime window: turns the window system's show, close, activation and
// resize notices into the runtime window's events.
class WindowWidget : public QMainWindow {
 public:
  explicit WindowWidget(Window& owner);

 protected:
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  Window& owner_;
};

}  // namespace rt
