#pragma once

#include <utility>
#include <vector>

#include "previews/DST_Preview.h"
#include "runtime/core/Event.h"
#include "runtime/core/String.h"
#include "runtime/graphics/Picture.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/ContainerControl.h"
#include "runtime/ui/ScrollBar.h"
#include "runtime/ui/Window.h"
#include "windows/ZoomButton.h"

// Shows one design at its real size on the main display, zoomed from 25 % to 800 % or fitted,
// with two scroll bars, the wheel and a hand to pan. It keeps the record of open Inspectors:
// its window is registered under the design's identity from the moment it receives the design
// until the window closes.
class pictureViewer : public rt::ContainerControl {
 public:
  // holder is the window that holds the view: the one registered and sized to the picture.
  explicit pictureViewer(rt::Window& holder);

  ~pictureViewer() override;

  // Sizes the window to the design's picture at the current scale and starts drawing it; False
  // when it cannot be drawn at that size. The picture arrives later: the view draws it on a
  // cooperative thread, so the event loop keeps running, and raises DrawingFailed should the
  // drawing give none after all.
  bool setPicture(const rt::Ref<DST_Preview>& preview);
  // Whether a picture is being drawn; the picture shown stays until it arrives.
  bool rendering() const noexcept { return !pending_.isNil(); }
  // Takes the window off the record of open Inspectors; the window closing calls it.
  void unregister();
  // The open hand while the picture can be panned, else the pointer.
  void SetCursor();

  // The canvas's contextual menu: each entry with its zoom index, -1 for the separator; empty
  // while there is no picture.
  std::vector<std::pair<rt::String, int>> ContextualMenuEntries() const;
  // An entry of that menu chosen.
  void ContextualMenuAction(int index);

  const rt::Ref<rt::Canvas>& pictureCanvas() const noexcept { return pictureCanvas_; }
  const rt::Ref<rt::ScrollBar>& horizontalScroll() const noexcept { return horizontalScroll_; }
  const rt::Ref<ZoomButton>& options() const noexcept { return options_; }
  const rt::Ref<rt::ScrollBar>& verticalScroll() const noexcept { return verticalScroll_; }
  double scale() const noexcept { return scale_; }

  // Raised while the canvas paints without a picture; a text that is not blank replaces the
  // default message.
  rt::Event<rt::String()> nilStringInfo;
  // Raised when the first picture, which setPicture answered True for, could not be drawn.
  rt::Event<void()> DrawingFailed;
  // Raised when a picture came from a design other than myDST told of (its file was rewritten),
  // or from a design that could not be read before: myDST is then a preview of the design as
  // drawn.
  rt::Event<void()> DesignChanged;
  // Raised when a later drawing found that the design cannot be read, or shown, any more; the
  // view then has no picture and says so.
  rt::Event<void()> DesignUnreadable;
  // Whether the last drawing found the design unreadable.
  bool unreadable() const noexcept { return unreadable_; }
  // What the canvas says while it has no picture.
  rt::String noPictureText() const;

  rt::Ref<DST_Preview> myDST;
  // The picture shown, drawn in imageRatio device pixels to each of the view's pixels (the
  // screen's ratio, 2 at scale 2); its size in the view's pixels is shownSize.
  rt::Ref<rt::Picture> image;
  double imageRatio = 1.0;

 protected:
  void Event_Open() override;
  void Event_Close() override;
  void Event_Resized() override;

 private:
  void CreateControls();
  void addScrollBars();
  void addZoomButton();
  void wireCanvas();
  class Render;
  void changeScale(int index);
  // The zoom row's scale, caption and selection, with no picture drawn.
  void showRow(int row);
  // Draws the design at scale_ on a thread of its own; a drawing under way is superseded.
  // checkFirst: the file is asked for first, and found gone, reported.
  void startRender(bool checkFirst = false);
  // The zoom of the picture shown, kept as it changes and put back when a zoom finds the file
  // gone.
  void keepShownZoom();
  void restoreShownZoom();
  void cancelRender();
  void pictureArrived(Render& render);
  void reportMissingFile();
  void updateMeasurements();
  void repaint();
  void sizeWindowToPicture(int width, int height);
  void pictureCanvas_Paint(rt::Graphics& g);
  void paintNoPicture(rt::Graphics& g);
  bool pictureCanvas_MouseDown(int x, int y);
  void pictureCanvas_MouseDrag(int x, int y);
  void pictureCanvas_MouseUp();
  bool pictureCanvas_MouseWheel(int deltaX, int deltaY);
  void popUpContextualMenu();
  bool canPan() const;
  // The picture's size in the view's pixels.
  int shownWidth() const;
  int shownHeight() const;

  rt::Window& holder_;
  rt::Ref<rt::Canvas> pictureCanvas_;
  rt::Ref<rt::ScrollBar> horizontalScroll_;
  rt::Ref<ZoomButton> options_;
  rt::Ref<rt::ScrollBar> verticalScroll_;
  int lastX_ = 0;
  int lastY_ = 0;
  // The scale asked for last, and that of the picture shown.
  float scale_ = 1.0F;
  float shownScale_ = 1.0F;
  rt::Ref<Render> pending_;
  // The header of the design the window tells of: myDST's is shared with its tile, which
  // follows the file on its own.
  rt::Ref<hoopkit::DST_Header> describedFrom_;
  bool awaitingFirst_ = false;
  bool unreadable_ = false;
  // The zoom row asked for last, -1 after a fit; that of the picture shown, and its caption.
  int rowShown_ = 2;
  int shownRow_ = 2;
  rt::String shownCaption_ = "100%";
};
