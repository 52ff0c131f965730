#include "grid/PreviewControl.h"

#include <sys/stat.h>

#include <QHelpEvent>
#include <QToolTip>
#include <QWidget>
#include <cerrno>
#include <cmath>
#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "grid/Badge.h"
#include "grid/FilePreviewer.h"
#include "grid/PC_UpdateThread.h"
#include "grid/PreviewCanvasGlobals.h"
#include "previews/FileJob.h"
#include "previews/Globals.h"
#include "previews/Localize.h"
#include "runtime/core/Arithmetic.h"
#include "runtime/graphics/TextFit.h"
#include "runtime/threads/Scheduler.h"
#include "runtime/threads/Thread.h"
#include "runtime/ui/BusyCursor.h"
#include "runtime/ui/ControlText.h"
#include "runtime/ui/DragItem.h"
#include "runtime/ui/MessageDialog.h"

namespace {

constexpr int kStarterPeriod = 50;
constexpr int kUpdaterPeriod = 150;
constexpr int kBadgeSize = 24;
constexpr int kDragPadding = 8;

}  // namespace

PreviewControl::PreviewControl()
    : Updater(rt::New<rt::Timer>()),
      UpdateStarter(rt::New<rt::Timer>()),
      Rectangle1(rt::New<rt::Rectangle>()),
      PreviewCanvas1(rt::New<PreviewCanvas>()),
      ScrollBar1(rt::New<rt::ScrollBar>()) {
  setBounds(0, 0, 500, 400);
  Rectangle1->setBounds(0, 0, 500, 400);
  Rectangle1->setLocks(true, true, true, true);
  addControl(Rectangle1);
  PreviewCanvas1->setBounds(1, 1, 483, 398);
  PreviewCanvas1->setLocks(true, true, true, true);
  PreviewCanvas1->setOpaque(true);  // its paint fills the whole canvas first
  PreviewCanvas1->BackgroundColor = rt::Color(0x545454);
  PreviewCanvas1->DragSelectionColor = rt::Color(0xD8D8D8);
  PreviewCanvas1->DragSelectionBorder = 2;
  PreviewCanvas1->DragSelectionBorderColor = rt::Color(0xF1F1F1);
  PreviewCanvas1->DragSelectionTransparency = 60.0;
  addControl(PreviewCanvas1);
  ScrollBar1->setBounds(483, 1, 16, 398);
  ScrollBar1->setLocks(false, true, true, true);
  ScrollBar1->setAcceptFocus(true);
  ScrollBar1->setLiveScroll(true);
  ScrollBar1->setMinimum(0);
  ScrollBar1->setMaximum(100);
  ScrollBar1->setLineStep(1);
  ScrollBar1->setPageStep(20);
  addControl(ScrollBar1);
  Updater->setPeriod(kUpdaterPeriod);
  UpdateStarter->setPeriod(kStarterPeriod);
  Updater->Action.attach([this] { PreviewCanvas1->refreshChanged(); });
  UpdateStarter->Action.attach([this] { startThread(); });
  wireCanvas();
  wireScrollBar();
}

PreviewControl::~PreviewControl() {
  if (UpdateThread) UpdateThread->Abort = true;
  endWatches();
}

void PreviewControl::endWatches() {
  for (const rt::Ref<rt::Thread>& watch : std::exchange(movedWatches_, {})) {
    try {
      watch->Kill();
    } catch (const rt::RuntimeException&) {
      // Only the main context kills; a thread closing the window leaves it to the scheduler.
    }
  }
}

void PreviewControl::wireCanvas() {
  PreviewCanvas& c = *PreviewCanvas1;
  c.MaxScrollValue.attach([this](int m, int p, int l) { scrollRangeChanged(m, p, l); });
  c.ScrollValueChanged.attach([this](int v) { scrollValueChanged(v); });
  c.MaxSizeChanged.attach([this](int n) { MaxSizeChanged(n); });
  c.KeyDown.attach([this](const rt::String& key) { return keyDown(key); });
  c.PaintInBackground.attach([this](rt::Graphics& g) { paintEmptyMessage(g); });
  c.ObjectClicked.attach(
      [this](const rt::Ref<PreviewableObject>& item) { return ObjectClicked(item); });
  c.MouseDrag.attach(
      [this](int x, int y, const PreviewCanvas::Cells& cells) { dragOut(x, y, cells); });
  c.Paint.attach([this](rt::Graphics& g) { paintLabel(g); });
  c.PixelRatioChanged.attach([this] { Update(true); });
  c.ObjectCountChanged.attach([this](int n) { ObjectCountChanged(n); });
  c.SelectionChanged.attach([this](int n) { SelectionChanged(n); });
  c.DoubleClick.attach([this](const rt::Ref<PreviewableObject>& item) { DoubleClick(item); });
  c.HandleContextualMenu.attach([this] { HandleContextualMenu(); });
  watchStripTips();
}

void PreviewControl::wireScrollBar() {
  ScrollBar1->ValueChanged.attach([this] {
    if (!nudging_) PreviewCanvas1->setScrollValue(ScrollBar1->Value());
  });
}

// Opening, resizing, closing.

void PreviewControl::Event_Open() {
  rt::BusyCursorOff busyOff;
  PreviewCanvasGlobals::PC_BuildProgressAnimation();
  Rectangle1->setVisible(HasBorder);
  Open();
  // The first size arrives before the control opens; lay the tiles out for it now.
  ChangeSize();
}

void PreviewControl::Event_Resized() {
  ChangeSize();
}

void PreviewControl::Event_Close() {
  // A closed grid repaints no more; an aborted thread would leave the repaint timer running.
  UpdateStarter->setMode(rt::Timer::Off);
  Updater->setMode(rt::Timer::Off);
  if (UpdateThread) {
    UpdateThread->abort(true);
    UpdateThread = nullptr;
  }
  endWatches();
}

// Scroll bar and canvas in step.

void PreviewControl::scrollRangeChanged(int max, int page, int line) {
  ScrollBar1->setMaximum(max);
  ScrollBar1->setPageStep(page);
  ScrollBar1->setLineStep(line);
  nudgeScrollBar();
}

void PreviewControl::scrollValueChanged(int value) {
  if (ScrollBar1->Value() != value) {
    ScrollBar1->setValue(value);
    nudgeScrollBar();
  }
  Update(true);
}

// Moves the bar one step and back to the value it had: at the maximum, where the step is
// clamped away, it stays put rather than ending one pixel short. The canvas stays where it is
// meanwhile: following the bar there and back would repaint it whole, at every batch of tiles.
void PreviewControl::nudgeScrollBar() {
  const int value = ScrollBar1->Value();
  nudging_ = true;
  ScrollBar1->setValue(value + 1);
  ScrollBar1->setValue(value);
  nudging_ = false;
}

// Updates.

void PreviewControl::Update(bool force) {
  if (!PreviewCanvas1->needsUpdate && !force) return;
  UpdateStarter->setMode(rt::Timer::Off);
  UpdateStarter->setMode(rt::Timer::Single);
}

void PreviewControl::startThread() {
  if (UpdateThread) {
    UpdateThread->abort();
    UpdateThread = nullptr;
  }
  UpdateThread = rt::New<PC_UpdateThread>(this, false);
}

void PreviewControl::NilThread(const PC_UpdateThread* caller) {
  if (UpdateThread.get() == caller) UpdateThread = nullptr;
}

bool PreviewControl::Previewing() const {
  return UpdateThread && UpdateThread->State() != rt::Thread::NotRunning;
}

// Tiles.

void PreviewControl::AddObject(const rt::Ref<PreviewableObject>& item, bool refresh) {
  PreviewCanvas1->addObject(item, false);
  if (refresh) Update(true);
}

void PreviewControl::AddObjects(const std::vector<rt::Ref<PreviewableObject>>& items,
                                bool refresh) {
  if (items.empty()) return;
  rt::BusyCursorOff busyOff;
  PreviewCanvas1->addObjects(items);
  if (refresh) Update(true);
}

std::vector<rt::Ref<PreviewableObject>> PreviewControl::SelectedItems() const {
  return PreviewCanvas1->selectedItems();
}

int PreviewControl::VisibleCount() const {
  return static_cast<int>(PreviewCanvas1->visibles.size()) - 1;
}

void PreviewControl::ClearSelection() {
  PreviewCanvas1->clearSelection();
}
void PreviewControl::SelectAll() {
  PreviewCanvas1->selectAll();
}

// A new size of the canvas or of its tiles changes the tiles in view. The canvas raises
// ScrollValueChanged, which asks for a pass, only when it scrolls or has no selection to keep in
// view: a selected row that stays where it is scrolls nothing, and the tiles the change brings
// into view, never drawn or let go by a pass at an earlier size, would wait for good.
void PreviewControl::ChangeSize() {
  PreviewCanvas1->ChangeSize();
  Update(true);
}

void PreviewControl::setGridSize(int v) {
  PreviewCanvas1->setGridSize(v);
  Update(true);
}

void PreviewControl::Display(const std::vector<rt::Ref<PreviewableObject>>& items) {
  Objects = items;
  Update(true);
}

void PreviewControl::ShowFolder(const rt::Ref<rt::FolderItem>& folder) {
  if (!folder) return;
  rt::BusyCursorOff busyOff;
  PreviewCanvas1->clear();
  const auto count = folder->Count();
  for (std::int64_t i = 1; i <= count; ++i) {
    auto item = folder->Item(i);
    if (item && item->Visible()) AddObject(rt::New<FilePreviewer>(item), false);
  }
}

// Keys and painting.

bool PreviewControl::keyDown(const rt::String& key) {
  const int c = key.bytes().empty() ? 0 : static_cast<unsigned char>(key.bytes()[0]);
  // Backspace is the delete key of some keyboards; Delete is this desktop's.
  const bool deleteKey = c == 8 || c == 127;
  if (deleteKey && PreviewCanvas1->selectionCount() > 0 && confirmRemoval())
    PreviewCanvas1->clearSelection();
  return false;
}

bool PreviewControl::confirmRemoval() {
  auto dialog = rt::New<rt::MessageDialog>();
  dialog->Icon = rt::MessageDialog::Question;
  dialog->Message = "Remove items?";
  dialog->ActionButton->Caption = "Yes";
  dialog->CancelButton->Caption = "No";
  dialog->CancelButton->Visible = true;
  return dialog->ShowModal() == dialog->ActionButton;
}

void PreviewControl::paintEmptyMessage(rt::Graphics& g) {
  if (PreviewCanvas1->objectCount() >= 1) return;
  rt::BusyCursorOff busyOff;
  g.setForeColor(rt::Color(0xAAAAAA));
  const rt::String message = Localize::kLOC_EmptyMessage();
  const int x = rt::ToInteger<int>((g.Width() - g.StringWidth(message)) / 2);
  const int y = rt::ToInteger<int>(g.Height() / 2.0);
  g.DrawString(message, x, y);
}

namespace {

// The height of the strip's dark band along the canvas's bottom edge.
constexpr int kLabelBand = 24;

}  // namespace

void PreviewControl::setLabel(const rt::String& text) {
  if (text.bytes() == LabelText.bytes()) return;
  LabelText = text;
  // Nothing else may repaint soon: a label set while a contextual menu runs comes after the
  // press's paint. Only the strip's band is drawn again.
  const QWidget* widget = PreviewCanvas1->widget();
  PreviewCanvas1->Invalidate(0, widget->height() - kLabelBand, widget->width(), kLabelBand, false);
}

namespace {

// Shows a widget's tooltips from a function of the pointer's place: an empty text shows none.
class TipWatch : public QObject {
 public:
  explicit TipWatch(std::function<QString(QPoint)> tipAt) : tipAt_(std::move(tipAt)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::ToolTip) return false;
    const auto* help = static_cast<QHelpEvent*>(event);
    const QString tip = tipAt_(help->pos());
    if (tip.isEmpty())
      QToolTip::hideText();
    else
      QToolTip::showText(help->globalPos(), tip, static_cast<QWidget*>(watched));
    return true;
  }

 private:
  std::function<QString(QPoint)> tipAt_;
};

}  // namespace

// Over the strip, a text it shortened (a long design name) shows whole as its tooltip, wrapped
// to the screen (its words escaped: the text is shown as it stands).
void PreviewControl::watchStripTips() {
  QWidget* canvas = PreviewCanvas1->widget();
  stripTips_ = std::make_unique<TipWatch>([this, canvas](QPoint at) {
    if (!labelShortened_ || at.y() < canvas->height() - kLabelBand) return QString();
    return "<p>" + rt::wrappable(rt::qString(LabelText)).toHtmlEscaped() + "</p>";
  });
  canvas->installEventFilter(stripTips_.get());
}

void PreviewControl::paintLabel(rt::Graphics& g) {
  labelShortened_ = false;
  if (LabelText.bytes().empty()) return;
  rt::BusyCursorOff busyOff;
  const int w = g.Width();
  const int h = g.Height();
  labelShortened_ = g.StringWidth(LabelText) > w;
  g.setTransparency(33);
  g.setForeColor(rt::Color(0x000000));
  g.FillRect(0, h - kLabelBand, w, 32);
  g.setTransparency(10);
  g.setForeColor(rt::Color(0xFFFFFF));
  g.DrawString(LabelText, 7, h - 7, w, true);
  g.setTransparency(0);
}

// Dragging tiles out.

void PreviewControl::dragOut(int x, int y, const PreviewCanvas::Cells& cells) {
  if (cells.empty()) return;
  rt::BusyCursorOff busyOff;
  const int n = static_cast<int>(cells.size()) - 1;
  const rt::Ref<PreviewObject>* under = nullptr;
  if (n == 0) {
    under = &cells.front();
  } else {
    for (const auto& cell : cells) {
      if (cell->hit(x, y)) {
        under = &cell;
        break;
      }
    }
  }
  if (!under) return;
  auto image = (*under)->currentImage();
  if (!image) return;
  const auto& b = *(*under)->getBounds();
  const int left = b.left + PreviewCanvas1->Left();
  const int top = b.top + PreviewCanvas1->Top();
  if (n > 0) {
    // In the screen's device pixels, as the tile's picture is.
    const double ratio = PreviewCanvas1->pixelRatio();
    image = Globals::ClonePadded(image, static_cast<int>(std::lround(kDragPadding * ratio)));
    Badge badge(rt::String(std::to_string(n + 1)),
                static_cast<int>(std::lround(kBadgeSize * ratio)));
    auto seal = badge.toPicture();
    image->Graphics()->DrawPicture(seal, image->Width() - seal->Width(),
                                   image->Height() - seal->Height());
  }
  auto drag = rt::New<rt::DragItem>(widget(), left, top, b.width, b.height, image);
  Dragged dragged;
  if (auto file = cells.front()->previewed()->designFile()) {
    drag->setFolderItem(*file);
    if (*file) dragged.emplace_back(cells.front()->previewed(), (*file)->path().native());
  }
  for (int i = 1; i <= n; ++i) {
    auto file = cells[i]->previewed()->designFile();
    if (!file) continue;
    if (!*file) return;  // a design without its file: no drag at all
    drag->AddItem(left, top, b.width, b.height);
    drag->setFolderItem(*file);
    dragged.emplace_back(cells[i]->previewed(), (*file)->path().native());
  }
  if (drag->Drag() == Qt::MoveAction && !dragged.empty()) watchMoved(std::move(dragged));
}

namespace {

// When, after a drag that moved its files, to look whether they are gone (the target may only
// then ask for them, and a move to another disk takes its time), in milliseconds from the last.
constexpr int kMovedLooks[] = {100, 200, 500, 1000, 2000, 4000, 8000, 16000};

// Which of the paths name nothing now; looked at off the GUI thread.
std::vector<bool> goneNow(const std::vector<std::string>& paths) {
  std::vector<bool> gone;
  for (const std::string& path : paths) {
    struct stat info {};
    gone.push_back(::lstat(path.c_str(), &info) != 0 && (errno == ENOENT || errno == ENOTDIR));
  }
  return gone;
}

}  // namespace

// A file the drop target moved away leaves the grid, as one moved to the trash does; a file
// still there, or one that cannot be looked at, keeps its tile.
void PreviewControl::watchMoved(Dragged dragged) {
  std::erase_if(movedWatches_,
                [](const rt::Ref<rt::Thread>& t) { return t->State() == rt::Thread::NotRunning; });
  movedWatches_.push_back(runInBackground([this, dragged = std::move(dragged)]() mutable {
    for (const int wait : kMovedLooks) {
      rt::Scheduler::current().currentThread()->Sleep(wait);
      std::vector<std::string> paths;
      for (const auto& d : dragged) paths.push_back(d.second);
      const std::vector<bool> gone =
          runFileJob(FileJobs::Kind::reads, paths.front(), [paths] { return goneNow(paths); });
      Dragged moved, stayed;
      for (std::size_t k = 0; k < dragged.size() && k < gone.size(); ++k)
        (gone[k] ? moved : stayed).push_back(std::move(dragged[k]));
      if (!moved.empty()) removeMoved(moved);
      dragged = std::move(stayed);
      if (dragged.empty()) return;
    }
  }));
}

// By identity, since the grid may have changed meanwhile; a tile that has followed its file to
// another name since stays.
void PreviewControl::removeMoved(const Dragged& moved) {
  std::unordered_map<const PreviewableObject*, const std::string*> gone;
  for (const auto& [item, path] : moved) gone.emplace(item.get(), &path);
  PreviewCanvas& canvas = *PreviewCanvas1;
  bool removed = false;
  for (int index = canvas.objectCount() - 1; index >= 0; --index) {
    const rt::Ref<PreviewableObject> item = canvas.objects[index]->previewed();
    const auto found = gone.find(item.get());
    if (found == gone.end()) continue;
    const auto file = item->designFile();
    if (file && *file && (*file)->path().native() == *found->second) {
      canvas.clear(index);
      removed = true;
    }
  }
  if (removed) ChangeSize();
}
