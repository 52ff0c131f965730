#include "grid/PreviewCanvas.h"

#include <QMainWindow>
#include <QRect>
#include <algorithm>
#include <chrono>
#include <cmath>

#include "grid/PreviewCanvasGlobals.h"
#include "previews/BundleResources.h"
#include "runtime/core/Arithmetic.h"
#include "runtime/core/Logging.h"
#include "runtime/threads/Scheduler.h"
#include "runtime/ui/BusyCursor.h"
#include "runtime/ui/Keyboard.h"

namespace {

constexpr int kDragDistance = 5;
constexpr int kMinimumTile = 64;

int toInt(double v) {
  return rt::ToInteger<int>(v);
}

}  // namespace

// Tile list.

void PreviewCanvas::addObject(const rt::Ref<PreviewableObject>& item, bool refresh) {
  objects.push_back(rt::New<PreviewObject>(item));
  calcMaxScrollValue();
  if (refresh)
    Invalidate(true);
  else
    invalidateAdded(objectCount() - 1);
  ObjectCountChanged(objectCount());
}

void PreviewCanvas::addObjects(const std::vector<rt::Ref<PreviewableObject>>& items) {
  if (items.empty()) return;
  const int first = objectCount();
  objects.reserve(objects.size() + items.size());
  for (const auto& item : items) objects.push_back(rt::New<PreviewObject>(item));
  calcMaxScrollValue();
  invalidateAdded(first);
  ObjectCountChanged(objectCount());
}

// Tiles added past the view change nothing on the screen but the scroll bar; the first ones
// take the place of the empty grid's message.
void PreviewCanvas::invalidateAdded(int first) {
  if (first == 0)
    Invalidate(false);
  else
    invalidateTiles(first, objectCount() - 1);
}

void PreviewCanvas::clear() {
  const int before = selectionCount();
  objects.clear();
  selected_.clear();
  visibles.clear();
  Invalidate(false);
  ObjectCountChanged(objectCount());
  reportSelectionFrom(before);
}

void PreviewCanvas::clear(int index) {
  if (index < 0 || index >= objectCount()) return;
  const int before = selectionCount();
  objects.erase(objects.begin() + index);
  // Later tiles move down one index; so do their selection keys.
  std::set<int> moved;
  for (int s : selected_) {
    if (s != index) moved.insert(s > index ? s - 1 : s);
  }
  selected_ = std::move(moved);
  pruneVisibles();
  Invalidate(false);
  ObjectCountChanged(objectCount());
  reportSelectionFrom(before);
}

void PreviewCanvas::pruneVisibles() {
  std::erase_if(visibles, [this](int i) { return i >= objectCount(); });
}

// Layout and scrolling.

int PreviewCanvas::gridSize() const noexcept {
  return toInt(gridWidth_);
}
int PreviewCanvas::previewWidth() const noexcept {
  return toInt(gridWidth_);
}
int PreviewCanvas::previewHeight() const noexcept {
  return toInt(gridHeight_);
}

// A picture of the tile's shape fitted into the tile less 12 pixels on every side.
float PreviewCanvas::pictureScale() const noexcept {
  return static_cast<float>(std::min((gridWidth_ - 24.0) / static_cast<double>(gridWidth_),
                                     (gridHeight_ - 24.0) / static_cast<double>(gridHeight_)));
}
int PreviewCanvas::pictureWidth() const noexcept {
  return toInt(gridWidth_ * pictureScale());
}
int PreviewCanvas::pictureHeight() const noexcept {
  return toInt(gridHeight_ * pictureScale());
}

qreal PreviewCanvas::pixelRatio() const {
  const QWidget* shown = widget();
  const qreal ratio = shown ? shown->devicePixelRatioF() : 1.0;
  return ratio > 0 ? ratio : 1.0;
}
int PreviewCanvas::renderWidth() const {
  return toInt(std::round(pictureWidth() * pixelRatio()));
}
int PreviewCanvas::renderHeight() const {
  return toInt(std::round(pictureHeight() * pixelRatio()));
}

void PreviewCanvas::setGridSize(int v) {
  gridWidth_ = static_cast<float>(v);
  if (gridWidth_ < kMinimumTile) gridWidth_ = kMinimumTile;
  gridHeight_ = gridWidth_ * gridAspectRatio_;
  needsUpdate = true;
  updateObjectCounts();
  calcMaxScrollValue();
  if (selectedIndex() < 0 || !setScrollToSelection()) Invalidate(false);
}

void PreviewCanvas::setAspectRatio(float x) {
  gridAspectRatio_ = x == 0 ? 1.0f : x;
  setGridSize(toInt(gridWidth_));
}

void PreviewCanvas::setScrollValue(int v) {
  yScrollValue_ = v;
  ChangeScroll();
}

void PreviewCanvas::updateObjectCounts() {
  hcnt_ = rt::IntDiv(Width(), toInt(gridWidth_));
  vcnt_ = rt::IntDiv(Height(), toInt(gridHeight_));
  hsep_ = toInt((Width() - hcnt_ * static_cast<double>(gridWidth_)) / (hcnt_ + 1));
}

void PreviewCanvas::calcMaxScrollValue() {
  const int page = toInt(vcnt_ * static_cast<double>(gridHeight_));
  int maximum = 0;
  // A canvas narrower than one tile shows none; one lower than a tile scrolls row by row.
  if (hcnt_ > 0) {
    const int rows = toInt(std::ceil(objectCount() / static_cast<double>(hcnt_)));
    const int pitch = vcnt_ > 0 ? toInt(page / static_cast<double>(vcnt_)) : toInt(gridHeight_);
    maximum = std::max(0, toInt(static_cast<double>(rows) * pitch - page));
  }
  maxScrollVal = maximum;
  MaxScrollValue(maximum, page, toInt(gridHeight_));
  if (selectedIndex() == -1) clampScroll(false);
}

void PreviewCanvas::ChangeScroll() {
  clampScroll(true);
}

void PreviewCanvas::clampScroll(bool repaint) {
  const int before = yScrollValue_;
  if (yScrollValue_ < 0) yScrollValue_ = 0;
  if (yScrollValue_ > maxScrollVal) yScrollValue_ = maxScrollVal;
  ScrollValueChanged(yScrollValue_);
  if (repaint || yScrollValue_ != before) Invalidate(false);
}

void PreviewCanvas::invalidateTiles(int first, int last) {
  if (hcnt_ <= 0) return;
  const int shownFirst = firstVisible();
  const int shownLast = shownFirst + (vcnt_ + 2) * hcnt_ - 1;
  first = std::max(first, shownFirst);
  last = std::min(last, shownLast);
  if (first > last) return;
  const int offset = rt::Mod(yScrollValue_, toInt(gridHeight_));
  const int top = toInt((first - shownFirst) / hcnt_ * static_cast<double>(gridHeight_)) - offset;
  const int bottom =
      toInt(((last - shownFirst) / hcnt_ + 1) * static_cast<double>(gridHeight_)) - offset;
  Invalidate(0, top, Width(), bottom - top, false);
}

// A tile's place is its slot in the row; the spinner sits at the slot's centre, drawn at most
// its own 16 pixels square.
QRegion PreviewCanvas::refreshChanged() {
  constexpr int kSpinnerReach = 10;
  const int w = toInt(gridWidth_), h = toInt(gridHeight_);
  QRegion asked;
  bool all = painted_.size() != visibles.size();
  for (std::size_t k = 0; k < visibles.size() && !all; ++k) {
    if (visibles[k] >= objectCount()) {
      all = true;
      break;
    }
    const PaintedTile& tile = painted_[k];
    const rt::Ref<rt::Picture> now = objects[visibles[k]]->currentImage();
    const qint64 pixels = now ? now->toImage().cacheKey() : 0;
    if (now.get() != tile.picture || pixels != tile.pixels)
      asked += QRect(tile.x, tile.y, w, h);
    else if (!now)
      asked += QRect(tile.x + w / 2 - kSpinnerReach, tile.y + h / 2 - kSpinnerReach,
                     2 * kSpinnerReach, 2 * kSpinnerReach);
  }
  if (all) asked = QRect(0, 0, Width(), Height());
  asked &= QRect(0, 0, Width(), Height());
  for (const QRect& rect : asked)
    Invalidate(rect.x(), rect.y(), rect.width(), rect.height(), false);
  return asked;
}

bool PreviewCanvas::setScrollToObject(int index) {
  const int page = toInt(vcnt_ * static_cast<double>(gridHeight_));
  if (index < 0 || index >= objectCount()) return false;
  const int top = rt::IntDiv(index, hcnt_) * rt::IntDiv(page, vcnt_);
  if (top < yScrollValue_ ||
      top >= static_cast<double>(yScrollValue_ + page) - static_cast<double>(gridHeight_)) {
    yScrollValue_ = top;
    ChangeScroll();
    Invalidate(false);
    return true;
  }
  return false;
}

bool PreviewCanvas::setScrollToVisible() {
  return !visibles.empty() && setScrollToObject(visibles.front());
}

void PreviewCanvas::ChangeSize() {
  updateObjectCounts();
  if (selectedIndex() >= 0 && !setScrollToSelection()) Invalidate(false);
  calcMaxScrollValue();
  MaxSizeChanged(toInt(std::min<double>(Width(), Height() / gridAspectRatio_)));
  setWindowMinimum();
  Invalidate(false);
}

// The minimum is the content area's, so the menu bar and toolbar never eat into the tile.
void PreviewCanvas::setWindowMinimum() {
  QWidget* window = TrueWindow();
  if (!window) return;
  auto* main = qobject_cast<QMainWindow*>(window);
  QWidget* content = main && main->centralWidget() ? main->centralWidget() : window;
  content->setMinimumHeight(toInt(gridHeight_ + 24.0));
  content->setMinimumWidth(toInt(gridWidth_ + 24.0));
}

int PreviewCanvas::firstVisible() const noexcept {
  return rt::IntDiv(yScrollValue_, toInt(gridHeight_)) * hcnt_;
}

std::vector<int> PreviewCanvas::findVisibles() const {
  std::vector<int> found;
  const int last = std::min(objectCount(), firstVisible() + (vcnt_ + 2) * hcnt_);
  for (int i = firstVisible(); i < last; ++i) found.push_back(i);
  return found;
}

// Opening and painting.

void PreviewCanvas::Event_Open() {
  selected_.clear();
  if (gridAspectRatio_ == 0) gridAspectRatio_ = 1.0f;
  gridWidth_ = 176.0f;
  gridHeight_ = gridWidth_ * gridAspectRatio_;
  setAcceptFocus(true);
  needsUpdate = false;
  Open();
}

void PreviewCanvas::Event_SelPaint(rt::Graphics& g) {
  if (!Visible()) return;
  rt::BusyCursorOff busyOff;
  if (const qreal ratio = pixelRatio(); ratio != paintedRatio_) {
    const bool changed = paintedRatio_ != 0;
    paintedRatio_ = ratio;
    if (changed) {
      needsUpdate = true;
      PixelRatioChanged();
    }
  }
  const int offset = rt::Mod(yScrollValue_, toInt(gridHeight_));
  const std::vector<PaintedTile> before = std::move(painted_);
  visibles.clear();
  painted_.clear();
  g.setForeColor(BackgroundColor);
  g.FillRect(0, 0, g.Width(), g.Height());
  PaintInBackground(g);
  int index = firstVisible();
  float y = 0;
  ScreenState screen{firstVisible(), 0, 0, 0};
  for (int row = 0; row < vcnt_ + 2 && index < objectCount(); ++row) {
    float x = static_cast<float>(hsep_);
    const bool inView = y - offset < Height();
    if (inView) screen.places += hcnt_;
    for (int col = 0; col < hcnt_ && index < objectCount(); ++col, ++index) {
      const bool drawn = paintTile(g, index, x, y, offset, before);
      if (inView) {
        ++screen.tiles;
        if (!drawn) ++screen.waiting;
      }
      x = (x + gridWidth_) + static_cast<float>(hsep_);
    }
    y += gridHeight_;
  }
  logScreen(screen);
  animIndex_ = animIndex_ + 1 > 11 ? 0 : animIndex_ + 1;
  std::vector<const PreviewObject*> painted;
  painted.reserve(visibles.size());
  for (int i : visibles) painted.push_back(objects[i].get());
  tileImages_.keepOnly(painted);
  if (auto shadow = TopShadow()) g.DrawPicture(shadow, -3, -1);
  Paint(g);
}

// With the debug lines of "brodelle.grid" on, each paint that shows the view in a new state
// logs one line: the wall-clock time, the first tile in view, the tiles in view and how many of
// them still wait for their picture, and the tile places the view has. Timings of the whole
// program read it to tell when the first tile and the last tile in view were drawn. Off, a paint
// pays one test of a flag.
void PreviewCanvas::logScreen(const ScreenState& screen) {
  if (!lcGrid().isDebugEnabled() || screen == lastLogged_) return;
  lastLogged_ = screen;
  const double now =
      std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  qCDebug(lcGrid, "paint %.3f first %d tiles %d waiting %d places %d", now, screen.first,
          screen.tiles, screen.waiting, screen.places);
}

// Answers whether the screen now shows the tile's item's own picture rather than the placeholder.
bool PreviewCanvas::paintTile(rt::Graphics& g, int index, float x, float y, int offset,
                              const std::vector<PaintedTile>& before) {
  visibles.push_back(index);
  PreviewObject& cell = *objects[index];
  rt::Ref<rt::Picture> pic = cell.currentImage();
  // The screen's record of the tile: what this paint draws where it reaches all the tile shows
  // of; where it reaches none of it, what the screen showed before; else not known.
  const std::size_t k = painted_.size();
  PaintedTile shown{index, toInt(x), toInt(y - offset), pic.get(),
                    pic ? pic->toImage().cacheKey() : 0};
  const QRect slot = QRect(shown.x, shown.y, toInt(gridWidth_), toInt(gridHeight_)) &
                     QRect(0, 0, Width(), Height());
  if (!slot.isEmpty() && !g.ExposesAll(slot.x(), slot.y(), slot.width(), slot.height())) {
    const bool kept = k < before.size() && before[k].index == index && before[k].x == shown.x &&
                      before[k].y == shown.y;
    const bool same =
        kept && before[k].picture == shown.picture && before[k].pixels == shown.pixels;
    if (kept && !g.Exposes(slot.x(), slot.y(), slot.width(), slot.height()))
      shown = before[k];
    else if (!same)
      shown.pixels = PaintedTile::kUnknown;
  }
  painted_.push_back(shown);
  const bool showsOwn = shown.picture && shown.pixels != PaintedTile::kUnknown;
  bool shadow = cell.DrawShadow();
  const bool placeholder = !pic;
  const qreal ratio = pixelRatio();
  if (placeholder) {
    g.setForeColor(BackgroundColor);
    g.FillRect(toInt(x), toInt(y - offset), toInt(gridWidth_), toInt(gridHeight_));
    pic =
        PreviewCanvasGlobals::PC_LoadingPicture(pictureWidth(), pictureHeight(), animIndex_, ratio);
    shadow = false;
  }
  // Pictures are drawn at the size they are shown at, in the screen's device pixels; one of
  // another size (drawn for an earlier tile size or screen, or of a shape of its own) is fitted
  // into the same box.
  const bool fits = pic->Width() == renderWidth() && pic->Height() == renderHeight();
  int w = pictureWidth(), h = pictureHeight();
  if (!fits) {
    const double pw = pic->Width() / ratio, ph = pic->Height() / ratio;
    const double s = std::min((gridWidth_ - 24.0) / pw, (gridHeight_ - 24.0) / ph);
    w = toInt(pw * s);
    h = toInt(ph * s);
  }
  const int X = toInt((x + toInt(gridWidth_ / 2.0)) - w / 2.0);
  const int Y = toInt(((y + toInt(gridHeight_ / 2.0)) - offset) - h / 2.0);
  cell.setBounds(X, Y, w, h);
  const bool sel = isSelected(index);
  if (!fits && (w < 1 || h < 1)) return showsOwn;
  // Until a picture's copy at the box's size comes (a knob drag), the picture shown meanwhile is
  // no larger than the box and is centred on it: the shadow and the ring frame it at its size.
  rt::Ref<rt::Picture> drawn = pic;
  int frameX = X, frameY = Y, frameW = w, frameH = h;
  if (!fits) {
    drawn =
        tileImages_.shown(&cell, pic, toInt(std::round(w * ratio)), toInt(std::round(h * ratio)));
    frameW = std::clamp(toInt(std::round(drawn->Width() / ratio)), 1, w);
    frameH = std::clamp(toInt(std::round(drawn->Height() / ratio)), 1, h);
    frameX = X + (w - frameW) / 2;
    frameY = Y + (h - frameH) / 2;
  }
  if (shadow && !sel) g.DrawPicture(tileImages_.shadow(frameW, frameH), frameX - 4, frameY + 1);
  if (fits)
    drawAt(g, pic, X, Y, ratio);
  else
    drawCentred(g, drawn, frameX, frameY, frameW, frameH, ratio);
  if (sel) g.DrawPicture(tileImages_.ring(frameW, frameH), frameX - 6, frameY - 6);
  return showsOwn;
}

// A picture drawn in device pixels shows at its size in the grid's pixels, each of its pixels
// on one of the screen's: a paint never scales.
void PreviewCanvas::drawAt(rt::Graphics& g, const rt::Ref<rt::Picture>& picture, double X, double Y,
                           qreal ratio) {
  if (ratio == 1.0) {
    g.DrawPicture(picture, X, Y);
    return;
  }
  g.DrawPicture(picture, X, Y, picture->Width() / ratio, picture->Height() / ratio, 0, 0,
                picture->Width(), picture->Height());
}

// A picture that is not yet the box's size (it is no larger) shows at its own size, centred on
// the box.
void PreviewCanvas::drawCentred(rt::Graphics& g, const rt::Ref<rt::Picture>& picture, int X, int Y,
                                int w, int h, qreal ratio) {
  drawAt(g, picture, X + std::floor((w - picture->Width() / ratio) / 2),
         Y + std::floor((h - picture->Height() / ratio) / 2), ratio);
}

// Selection.

int PreviewCanvas::selectedIndex() const noexcept {
  return selected_.empty() ? -1 : *selected_.begin();
}

void PreviewCanvas::setSelectedIndex(int v) {
  selected_.clear();
  if (v >= 0) selected_.insert(v);
}

rt::Ref<PreviewableObject> PreviewCanvas::itemAt(int index) const {
  return index >= 0 && index < objectCount() ? objects[index]->previewed() : nullptr;
}

rt::Ref<PreviewableObject> PreviewCanvas::selectedItem() const {
  return itemAt(selectedIndex());
}

rt::Ref<PreviewObject> PreviewCanvas::selectedObject() const {
  const int i = selectedIndex();
  return i >= 0 && i < objectCount() ? objects[i] : nullptr;
}

std::vector<rt::Ref<PreviewableObject>> PreviewCanvas::selectedItems() const {
  std::vector<rt::Ref<PreviewableObject>> items;
  for (int i : selected_) items.push_back(itemAt(i));
  return items;
}

PreviewCanvas::Cells PreviewCanvas::selectedObjects() const {
  Cells cells;
  for (int i : selected_) {
    if (i < objectCount()) cells.push_back(objects[i]);
  }
  return cells;
}

std::vector<int> PreviewCanvas::selectedIndexes() const {
  return std::vector<int>(selected_.begin(), selected_.end());
}

int PreviewCanvas::findLowerSelectionIndex() const {
  return selectedIndex();
}

int PreviewCanvas::findHigherSelectionIndex() const {
  return selected_.empty() ? -1 : *selected_.rbegin();
}

void PreviewCanvas::selectRange(int first, int last) {
  selected_.clear();
  first = std::max(first, 0);
  last = std::min(last, objectCount() - 1);
  for (int i = first; i <= last; ++i) selected_.insert(i);
}

void PreviewCanvas::selectAll() {
  const int before = selectionCount();
  for (int i = 0; i < objectCount(); ++i) {
    selected_.insert(i);
    rt::yieldPoint();
  }
  Invalidate(false);
  reportSelectionFrom(before);
}

void PreviewCanvas::clearSelection() {
  if (selected_.empty()) return;
  const int before = selectionCount();
  // From the highest index down, so each removal leaves the lower indexes in place.
  for (auto it = selected_.rbegin(); it != selected_.rend(); ++it) {
    if (*it < objectCount()) objects.erase(objects.begin() + *it);
  }
  selected_.clear();
  pruneVisibles();
  calcMaxScrollValue();
  Invalidate(false);
  ObjectCountChanged(objectCount());
  reportSelectionFrom(before);
}

void PreviewCanvas::reportSelectionFrom(int before) {
  if (selectionCount() != before) SelectionChanged(selectionCount());
}

// Input.

int PreviewCanvas::hitTile(int x, int y) const {
  for (int g : visibles) {
    if (g < objectCount() && objects[g]->hit(x, y)) return g;
  }
  return -1;
}

void PreviewCanvas::pressOnTile(int g) {
  const bool shift = rt::Keyboard::ShiftKey();
  const bool command = rt::Keyboard::CommandKey();
  if (!isSelected(g) && !command && !shift) selected_.clear();
  if (shift) {
    int lo = findLowerSelectionIndex();
    int hi = findHigherSelectionIndex();
    if (lo == -1) lo = g;
    if (hi == -1) hi = g;
    if (lo < g && g < hi) {
      setSelectedIndex(g);
    } else {
      selectRange(std::min(lo, g), std::max(hi, g));
    }
  } else if (isSelected(g) && !IsContextualClick() && command) {
    selected_.erase(g);
  } else {
    selected_.insert(g);
  }
}

bool PreviewCanvas::Event_SelMouseDown(int x, int y) {
  SetFocus();
  dragging_ = false;
  lastMouseX_ = x;
  lastMouseY_ = y;
  const int before = selectionCount();
  const int g = hitTile(x, y);
  if (g >= 0) {
    pressOnTile(g);
  } else if (!rt::Keyboard::CommandKey() && !rt::Keyboard::ShiftKey()) {
    selected_.clear();
  }
  Invalidate(false);
  if (IsContextualClick()) HandleContextualMenu();
  if (g >= 0) {
    SelectionChanged(selectionCount());
  } else {
    reportSelectionFrom(before);  // a press on empty space that let the selection go
  }
  const int n = selectionCount();
  if (n == 1 && g >= 0) return ObjectClicked(selectedItem());
  if (n == 0) return ObjectClicked(nullptr);
  return g >= 0;
}

void PreviewCanvas::Event_SelMouseDrag(int x, int y) {
  const bool moved = !selected_.empty() && (std::abs(double(x) - lastMouseX_) >= kDragDistance ||
                                            std::abs(double(y) - lastMouseY_) >= kDragDistance);
  if (!moved || dragging_) return;
  dragging_ = true;
  // The drag carries the tile the press grabbed: on a busy machine the first movement the canvas
  // sees may already be far from it, outside every tile, as the pointer's events come merged.
  MouseDrag(lastMouseX_, lastMouseY_, selectedObjects());
}

void PreviewCanvas::Event_DoubleClick(int, int) {
  const int i = selectedIndex();
  if (i >= 0 && i < objectCount()) DoubleClick(objects[i]->previewed());
}

bool PreviewCanvas::Event_MouseWheel(int, int, int, int deltaY) {
  const int step = rt::IntDiv(Height(), vcnt_);
  yScrollValue_ = yScrollValue_ + rt::IntDiv(deltaY * step, 50);
  ChangeScroll();
  return true;
}

bool PreviewCanvas::Event_KeyDown(const rt::String& key) {
  const int c = key.bytes().empty() ? 0 : static_cast<unsigned char>(key.bytes()[0]);
  switch (c) {
    case 28:
      setSelectedIndex(selectedIndex() - 1);
      break;
    case 30:
      setSelectedIndex(selectedIndex() - hcnt_);
      break;
    case 29:
      setSelectedIndex(selectedIndex() + 1);
      break;
    case 31:
      setSelectedIndex(selectedIndex() + hcnt_);
      break;
    default:
      return KeyDown(key);
  }
  if (selectedIndex() < 0) setSelectedIndex(0);
  if (selectedIndex() > objectCount() - 1) setSelectedIndex(objectCount() - 1);
  if (!setScrollToSelection()) Invalidate(false);
  SelectionChanged(selectionCount());
  if (!selected_.empty()) ObjectClicked(itemAt(selectedIndex()));
  return true;
}

void PreviewCanvas::Event_SelectionChanged(const BoundsRect& band) {
  int n = 0;
  const bool shift = rt::Keyboard::ShiftKey();
  for (int d : visibles) {
    if (d >= objectCount()) continue;
    if (objects[d]->inside(band)) {
      selected_.insert(d);
      ++n;
    } else if (!shift) {
      selected_.erase(d);
    }
  }
  if (n == 1) ObjectClicked(selectedItem());
  SelectionChanged(selectionCount());
}
