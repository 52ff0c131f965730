#pragma once

#include <cstdint>

#include "os/objc/ObjCRuntime.h"
#include "runtime/core/FolderItem.h"
#include "runtime/ui/Window.h"

// The base of every window of the application: the runtime window with the native window's
// own properties and actions. Every member but the BottomThickness getter asks the native
// window object behind Handle afresh; a native exception becomes rt::ObjCException. With no
// native window (Handle nil) the messages do nothing and the getters answer False or 0.
class CocoaWindow : public rt::Window {
 public:
  using rt::Window::Window;

  void Center();
  void Print();
  // The file the window stands for, a document (never a folder), named by its path alone: the
  // file system is not asked. NilObjectException for a nil file, before anything is sent.
  void setProxy(const rt::Ref<rt::FolderItem>& file);
  // Grows the frame by one pixel each way and back, which makes the desktop deliver mouse
  // events to a window opened under the pointer.
  void FixMouseEvents();

  // The height of the bar along the bottom edge, as last set (0 until then).
  std::int32_t BottomThickness() const noexcept { return mBottomThickness; }
  void setBottomThickness(std::int32_t value);

  bool ShowsToolbarButton();
  void setShowsToolbarButton(bool value);
  float AlphaValue();
  void setAlphaValue(float value);
  bool DocumentEdited();
  void setDocumentEdited(bool value);
  bool HasShadow();
  void setHasShadow(bool value);
  bool HidesOnDeactivate();
  void setHidesOnDeactivate(bool value);
  bool IgnoresMouseEvents();
  void setIgnoresMouseEvents(bool value);
  bool Movable();
  void setMovable(bool value);
  bool MovableByBackground();
  void setMovableByBackground(bool value);
  bool ShowsResizeIndicator();
  void setShowsResizeIndicator(bool value);
  // Setting sends one zoom when the state differs, nothing when it is the same.
  bool Zoomed();
  void setZoomed(bool value);
  bool CanHide();
  void setCanHide(bool value);
  // Setting always sends, whatever the current state.
  bool Miniaturized();
  void setMiniaturized(bool value);
  float Content_AlphaValue();
  void setContent_AlphaValue(float value);
  bool Content_Hidden();
  void setContent_Hidden(bool value);

 private:
  os::objc::id Content_Handle();
  bool getBool(const char* selector);
  void setBool(const char* selector, bool value);

  std::int32_t mBottomThickness = 0;
};
