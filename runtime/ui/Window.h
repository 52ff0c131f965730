#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "os/objc/ObjCRuntime.h"
#include "runtime/core/Event.h"
#include "runtime/core/Object.h"
#include "runtime/core/String.h"
#include "runtime/ui/Control.h"
#include "runtime/ui/MenuBar.h"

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

  // A window whose content area is width x height, under the application's menu bar when the
  // application has one.
  Window(int width = 400, int height = 300);
  ~Window() override;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Places the control in the content area; the window keeps it until the window goes.
  void addControl(const Ref<Control>& control);

  String Title() const;
  void setTitle(const String& title);

  // The menu bar along the window's top; nil for none. Changing it keeps the content's size.
  // A dialog's frame has none.
  Ref<rt::MenuBar> MenuBar() const { return menuBar_; }
  void setMenuBar(const Ref<rt::MenuBar>& bar);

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
  // The limits the user can resize the content area to.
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
  // The buttons of the title bar; until this is called, those the frame gives.
  void setTitleBarButtons(bool close, bool minimize, bool maximize);
  Placement WindowPlacement() const noexcept { return placement_; }
  void setPlacement(Placement placement) noexcept { placement_ = placement; }

  bool Visible() const;
  // Shows the window, restored when it was minimised, and brings it forward (on Wayland as far
  // as the compositor lets a program activate itself); the first Show raises Open.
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
  void fitScreen();
  void resizeFrame(int width, int height);
  void applyFlags();
  // Sets the window's own limits from the content area's.
  void applyLimits() const;
  // The menu bar and toolbar may take more or less room after a resize.
  void keepMaximum() const;

  std::unique_ptr<WindowWidget> widget_;
  std::vector<Ref<Control>> controls_;
  Ref<rt::MenuBar> menuBar_;
  os::objc::id handle_ = nullptr;
  bool opened_ = false;
  bool closed_ = false;
  bool resizeable_ = true;
  int maxWidth_ = QWIDGETSIZE_MAX;
  int maxHeight_ = QWIDGETSIZE_MAX;
  Frame frame_ = Frame::Document;
  struct Buttons {
    bool close, minimize, maximize;
  };
  std::optional<Buttons> buttons_;
  Placement placement_ = Placement::Default;
};

}  // namespace rt
