#pragma once

#include <QRegion>
#include <set>
#include <vector>

#include "grid/SelectionCanvas.h"
#include "grid/TileImages.h"
#include "previews/PreviewObject.h"

// The drawing surface of the preview grid: the cells in tile order, laid out in rows that fill
// the width and scrolled vertically by pixels. It paints only the rows in view, from each
// item's current picture, and keeps the selection as a set of tile indexes.
class PreviewCanvas : public SelectionCanvas {
 public:
  using Cells = std::vector<rt::Ref<PreviewObject>>;

  Cells objects;
  // The indexes painted by the last paint, ascending; never an index past the end of objects.
  std::vector<int> visibles;
  bool needsUpdate = false;
  int maxScrollVal = 0;
  rt::Color BackgroundColor{0xD5D5D5};

  // Tile list.
  void addObject(const rt::Ref<PreviewableObject>& item, bool refresh);
  // Appends the items in order with one scroll-range and one count change for the batch.
  void addObjects(const std::vector<rt::Ref<PreviewableObject>>& items);
  void clear();
  void clear(int index);
  int objectCount() const noexcept { return static_cast<int>(objects.size()); }

  // Layout and scrolling.
  void ChangeSize();
  void ChangeScroll();
  // Asks for a repaint of only what changed in view since the last paint: each tile whose
  // picture is not the one the screen shows, and the spinner of each tile still waiting for its
  // own. Answers the part asked for.
  QRegion refreshChanged();
  bool setScrollToVisible();
  std::vector<int> findVisibles() const;
  int gridSize() const noexcept;
  void setGridSize(int v);
  float aspectRatio() const noexcept { return gridAspectRatio_; }
  void setAspectRatio(float x);
  int previewWidth() const noexcept;
  int previewHeight() const noexcept;
  // The size a tile's picture is shown at: the tile less its margins.
  int pictureWidth() const noexcept;
  int pictureHeight() const noexcept;
  // The screen's device pixels to one of the grid's pixels: 2 on a screen at scale 2, 1.5 at
  // 150 %.
  qreal pixelRatio() const;
  // The size a tile's picture is drawn at: its shown size in the screen's device pixels, so
  // that a paint copies it pixel for pixel.
  int renderWidth() const;
  int renderHeight() const;
  int scrollValue() const noexcept { return yScrollValue_; }
  void setScrollValue(int v);
  int tilesPerRow() const noexcept { return hcnt_; }

  // Selection.
  int selectedIndex() const noexcept;
  void setSelectedIndex(int v);
  int selectionCount() const noexcept { return static_cast<int>(selected_.size()); }
  rt::Ref<PreviewableObject> selectedItem() const;
  rt::Ref<PreviewObject> selectedObject() const;
  std::vector<rt::Ref<PreviewableObject>> selectedItems() const;
  Cells selectedObjects() const;
  std::vector<int> selectedIndexes() const;
  bool isSelected(int index) const { return selected_.contains(index); }
  void selectAll();
  void clearSelection();

  rt::Event<bool(const rt::Ref<PreviewableObject>&)> ObjectClicked;
  rt::Event<void(int, int, int)> MaxScrollValue;
  rt::Event<void(int)> MaxSizeChanged;
  rt::Event<void(int)> ScrollValueChanged;
  rt::Event<void(rt::Graphics&)> PaintInBackground;
  rt::Event<bool(const rt::String&)> KeyDown;
  rt::Event<void(rt::Graphics&)> Paint;
  rt::Event<void(const rt::Ref<PreviewableObject>&)> DoubleClick;
  rt::Event<void()> HandleContextualMenu;
  // The pointer left the press point with tiles selected: the press point and the selection.
  rt::Event<void(int, int, const Cells&)> MouseDrag;
  // The screen's device pixels to the grid's pixel changed (the window went to a screen of
  // another scale, or its screen's scale changed): the tiles are to be drawn again for it.
  rt::Event<void()> PixelRatioChanged;
  rt::Event<void(int)> ObjectCountChanged;
  // The number of selected tiles, once for every change of the selection however it comes (a
  // press on a tile raises it even when the selection stays); setSelectedIndex raises nothing.
  rt::Event<void(int)> SelectionChanged;

 protected:
  bool setScrollToSelection() { return setScrollToObject(selectedIndex()); }
  bool setScrollToObject(int index);

  void Event_Open() override;
  bool Event_KeyDown(const rt::String& key) override;
  void Event_DoubleClick(int x, int y) override;
  bool Event_MouseWheel(int x, int y, int deltaX, int deltaY) override;
  bool Event_SelMouseDown(int x, int y) override;
  void Event_SelPaint(rt::Graphics& g) override;
  void Event_SelectionChanged(const BoundsRect& band) override;
  void Event_SelMouseDrag(int x, int y) override;

 private:
  // What the screen shows of each tile in visibles, in the same order: the tile's place and
  // the picture painted there (none for the placeholder), by object and by pixels; kUnknown
  // pixels where no paint has reached the tile since it came into view.
  struct PaintedTile {
    static constexpr qint64 kUnknown = -1;
    int index = -1, x = 0, y = 0;
    const rt::Picture* picture = nullptr;
    qint64 pixels = kUnknown;
  };
  void calcMaxScrollValue();
  // A scroll value clamped into the range, and the repaint it asks for only when it moved.
  void clampScroll(bool repaint);
  // Asks for a repaint of the rows in view that hold tiles first..last.
  void invalidateAdded(int first);
  void invalidateTiles(int first, int last);
  void updateObjectCounts();
  void setWindowMinimum();
  int firstVisible() const noexcept;
  struct ScreenState {
    int first = -1, tiles = 0, waiting = 0, places = 0;
    bool operator==(const ScreenState&) const = default;
  };
  // The ratio of the last paint; 0 before the first.
  qreal paintedRatio_ = 0;
  bool paintTile(rt::Graphics& g, int index, float x, float y, int offset,
                 const std::vector<PaintedTile>& before);
  static void drawAt(rt::Graphics& g, const rt::Ref<rt::Picture>& picture, double X, double Y,
                     qreal ratio);
  static void drawCentred(rt::Graphics& g, const rt::Ref<rt::Picture>& picture, int X, int Y, int w,
                          int h, qreal ratio);
  float pictureScale() const noexcept;
  void logScreen(const ScreenState& screen);
  int hitTile(int x, int y) const;
  void pressOnTile(int index);
  int findLowerSelectionIndex() const;
  int findHigherSelectionIndex() const;
  void selectRange(int first, int last);
  void pruneVisibles();
  // Raises SelectionChanged when the number of selected tiles is no longer before.
  void reportSelectionFrom(int before);
  rt::Ref<PreviewableObject> itemAt(int index) const;

  std::set<int> selected_;
  int yScrollValue_ = 0;
  int hcnt_ = 0;
  int vcnt_ = 0;
  int hsep_ = 0;
  float gridAspectRatio_ = 1.0f;
  float gridWidth_ = 80.0f;
  float gridHeight_ = 80.0f;
  int lastMouseX_ = 0;
  int lastMouseY_ = 0;
  bool dragging_ = false;
  int animIndex_ = 0;
  // A scaled copy that comes repaints the view, while the canvas is still in a window.
  TileImages tileImages_{[this] {
    if (TrueWindow()) Invalidate(false);
  }};
  ScreenState lastLogged_;
  std::vector<PaintedTile> painted_;
};
