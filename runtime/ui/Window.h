#pragma once

#include <memory>
#include <vector>

#include "os/objc/ObjCRuntime.h"
#include "runtime/core/Event.h"
#include "runtime/core/Object.h"
#include "runtime/core/String.h"
#include "runtime/ui/Control.h"

class QMainWindow;
class QWidget;

namespace rt {

class WindowWidget;

// A top-level window over a QMainWindow. Its content area is the central widget: Left, Top,
// Width and Height and every control's position are in content coordinates, and the menu bar
// and toolbar lie outside it. Showing it the first time opens its controls, then the window;
// closing it closes the window, then its controls.
class Window : public Object {
 public:
  // The window's frame, as the desktop can show it.
  enum class Frame { Document = 0, MovableModal = 1, ModalDialog = 2, Floating = 3, Plain = 4 };
  // Where the window first appears.
  enum class Placement { Default = 0, ParentCentred = 1, MainScreen = 2 };

  // A window whose content area is width x height.
  Window(int width = 400, int height = 300);
  ~Window() override;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Places the control in the content area; the window keeps it until the window goes.
  void addControl(const Ref<Control>& control);

  String Title() const;
  void setTitle(const String& title);

  // The content area's place on the screen and its size.
  int Left() const;
  void setLeft(int left);
  int Top() const;
  void setTop(int top);
  int Width() const;
  void setWidth(int width);
  int Height() const;
  void setHeight(int height);
  void setSize(int width, int height);
  // The limits the user can resize the window to.
  int MinWidth() const;
  void setMinWidth(int width);
  int MinHeight() const;
  void setMinHeight(int height);
  int MaxWidth() const;
  void setMaxWidth(int width);
  int MaxHeight() const;
  void setMaxHeight(int height);
  bool Resizeable() const noexcept { return resizeable_; }
  void setResizeable(bool resizeable);
  Frame FrameKind() const noexcept { return frame_; }
  void setFrameKind(Frame frame);
  Placement WindowPlacement() const noexcept { return placement_; }
  void setPlacement(Placement placement) noexcept { placement_ = placement; }

  bool Visible() const;
  // Shows the window and brings it forward; the first Show raises Open.
  void Show();
  void Hide();
  // Raises Close once, closes the controls and takes the window off the screen.
  void Close();

  // The native window object behind this window, made on first use and kept while the window
  // lives; its messages act on the Qt window (see NativeWindowClasses).
  virtual os::objc::id Handle();

  QMainWindow* mainWindow() const noexcept;
  // The content area, parent of the window's controls.
  QWidget* content() const noexcept;

  Event<void()> Open;
  Event<void()> CloseEvent;
  Event<void()> Activate;
  Event<void()> Deactivate;
  Event<void()> Resized;

 protected:
  virtual void Event_Open() { Open(); }
  virtual void Event_Close() { CloseEvent(); }
  virtual void Event_Activate() { Activate(); }
  virtual void Event_Deactivate() { Deactivate(); }
  virtual void Event_Resized() { Resized(); }

 private:
  friend class WindowWidget;
  void opening();
  void layOut() const;
  void place();

  std::unique_ptr<WindowWidget> widget_;
  std::vector<Ref<Control>> controls_;
  os::objc::id handle_ = nullptr;
  bool opened_ = false;
  bool closed_ = false;
  bool resizeable_ = true;
  Frame frame_ = Frame::Document;
  Placement placement_ = Placement::Default;
};

}  // namespace rt
