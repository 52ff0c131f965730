#pragma once

#include <memory>
#include <vector>

#include "grid/PreviewCanvas.h"
#include "runtime/core/FolderItem.h"
#include "runtime/threads/Timer.h"
#include "runtime/ui/ContainerControl.h"
#include "runtime/ui/Rectangle.h"
#include "runtime/ui/ScrollBar.h"

class PC_UpdateThread;

// The preview grid as one control: the tile canvas, its scroll bar and frame, an optional text
// strip along the bottom, and the debounced background re-render of the tiles in view. The
// window that embeds it attaches handlers to its events.
class PreviewControl : public rt::ContainerControl {
 public:
  PreviewControl();
  ~PreviewControl() override;

  std::vector<rt::Ref<PreviewableObject>> Objects;
  // Whether the frame shows; read once, when the control opens.
  bool HasBorder = true;

  // Requests a re-render of the tiles when they are stale or force is True; a burst of
  // requests starts one update thread, 50 ms after the last.
  void Update(bool force);
  void AddObject(const rt::Ref<PreviewableObject>& item, bool refresh);
  void AddObjects(const std::vector<rt::Ref<PreviewableObject>>& items, bool refresh);
  std::vector<rt::Ref<PreviewableObject>> SelectedItems() const;
  int VisibleCount() const;
  // Removes the selected tiles from the grid (no file is touched).
  void ClearSelection();
  void SelectAll();
  // Shows one tile per visible item of folder.
  void ShowFolder(const rt::Ref<rt::FolderItem>& folder);
  void Display(const std::vector<rt::Ref<PreviewableObject>>& items);
  // Lays the tiles out for the canvas's size and asks for a pass for the tiles then in view.
  void ChangeSize();
  // The text of the strip along the bottom, shown at once.
  void setLabel(const rt::String& text);
  const rt::String& Label() const noexcept { return LabelText; }

  // Drops the thread reference, when it still names the caller: an aborted thread that ends
  // late must not drop its successor.
  void NilThread(const PC_UpdateThread* caller);

  int GridSize() const { return PreviewCanvas1->gridSize(); }
  // Sets the tile size and asks for a pass at it.
  void setGridSize(int v);
  rt::Ref<PreviewableObject> SelectedItem() const { return PreviewCanvas1->selectedItem(); }
  int SelectionCount() const { return PreviewCanvas1->selectionCount(); }
  int ObjectCount() const { return PreviewCanvas1->objectCount(); }
  bool Previewing() const;

  PreviewCanvas& canvas() const { return *PreviewCanvas1; }
  rt::ScrollBar& scrollBar() const { return *ScrollBar1; }
  // Whether the control still belongs to a window.
  bool isInWindow() const noexcept { return TrueWindow() != nullptr; }

  rt::Ref<rt::Timer> Updater;
  rt::Ref<rt::Timer> UpdateStarter;

  rt::Event<void(int)> MaxSizeChanged;
  rt::Event<bool(const rt::Ref<PreviewableObject>&)> ObjectClicked;
  rt::Event<void(int)> ObjectCountChanged;
  rt::Event<void(int)> SelectionChanged;
  rt::Event<void(const rt::Ref<PreviewableObject>&)> DoubleClick;
  // Raised, on the update thread, when a tile's update read its item anew and found it changed.
  rt::Event<void(const rt::Ref<PreviewableObject>&)> ObjectReadAnew;
  rt::Event<void()> HandleContextualMenu;

 protected:
  void Event_Open() override;
  void Event_Close() override;
  void Event_Resized() override;

 private:
  void wireCanvas();
  void wireScrollBar();
  void scrollRangeChanged(int max, int page, int line);
  void scrollValueChanged(int value);
  bool keyDown(const rt::String& key);
  // Asks "Remove items?" with Yes and No.
  static bool confirmRemoval();
  void paintEmptyMessage(rt::Graphics& g);
  void paintLabel(rt::Graphics& g);
  void watchStripTips();
  void startThread();
  void dragOut(int x, int y, const PreviewCanvas::Cells& cells);
  // The tiles dragged out by a move, with their files' paths: those whose file the drop target
  // takes away leave the grid (see dragOut).
  using Dragged = std::vector<std::pair<rt::Ref<PreviewableObject>, std::string>>;
  void watchMoved(Dragged dragged);
  // Takes out of the grid the tiles of the items whose design file is still at the path given.
  void removeMoved(const Dragged& moved);
  void endWatches();
  void nudgeScrollBar();

  rt::Ref<rt::Rectangle> Rectangle1;
  rt::Ref<PreviewCanvas> PreviewCanvas1;
  rt::Ref<rt::ScrollBar> ScrollBar1;
  rt::String LabelText;
  // Whether the strip's last paint had to shorten its text, whose whole is then its tooltip.
  bool labelShortened_ = false;
  std::unique_ptr<QObject> stripTips_;
  rt::Ref<PC_UpdateThread> UpdateThread;
  // The threads that look, after drags, whether the dragged files were moved away.
  std::vector<rt::Ref<rt::Thread>> movedWatches_;
  bool nudging_ = false;
};
