#pragma once

#include <memory>
#include <vector>

#include "runtime/core/Object.h"
#include "runtime/ui/Control.h"

class QMainWindow;
class QWidget;

namespace rt {

// A top-level window whose content area (its central widget) holds controls placed in content
// coordinates. Showing it the first time opens its controls; closing it closes them.
class Window : public Object {
 public:
  Window(int width, int height);
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  ~Window() override;

  void addControl(const Ref<Control>& control);

  int Width() const;
  int Height() const;
  void setSize(int width, int height);
  int MinWidth() const;
  void setMinWidth(int width);
  int MinHeight() const;
  void setMinHeight(int height);

  void Show();
  void Close();

  QMainWindow* mainWindow() const noexcept { return window_.get(); }
  QWidget* content() const;

 private:
  class Frame;
  std::unique_ptr<QMainWindow> window_;
  std::vector<Ref<Control>> controls_;
  bool opened_ = false;
  bool closed_ = false;
};

}  // namespace rt
