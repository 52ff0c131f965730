#include "windows/pictureViewer.h"

#include <sys/stat.h>

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QScopeGuard>
#include <QScreen>
#include <QTimer>
#include <cmath>
#include <optional>
#include <utility>

#include "previews/EngineRenderer.h"
#include "previews/FileJob.h"
#include "previews/Globals.h"
#include "previews/Localize.h"
#include "runtime/core/Logging.h"
#include "runtime/core/StringFunctions.h"
#include "runtime/threads/JobThread.h"
#include "runtime/threads/Thread.h"
#include "windows/PictureViewGeometry.h"

namespace geo = PictureViewGeometry;

namespace {

constexpr rt::Color kPen(0xAAAAAA);
constexpr const char* kFitTexts[] = {"Fit Width", "Scale to fit"};
constexpr const char* kUnreadableMessage = "File Preview Error";

geo::Size sizeOf(const rt::Control& c) {
  return {c.Width(), c.Height()};
}

}  // namespace

// Draws one picture for the view. It holds the design for as long as it draws, so closing the
// window meanwhile is safe: the view only lets go of it, and the picture, once drawn, is
// dropped. The picture is handed over from the event loop, never from the thread itself.
class pictureViewer::Render : public rt::Thread {
 public:
  // ratio: the device pixels drawn to each of the view's pixels. checkFirst: whether the file
  // is asked for first, and nothing drawn when it has gone.
  Render(pictureViewer& view, rt::Ref<DST_Preview> design, float scale, double ratio,
         bool checkFirst)
      : view_(&view),
        design_(std::move(design)),
        scale_(scale),
        ratio_(ratio),
        checkFirst_(checkFirst) {}

  void detach() noexcept { view_ = nullptr; }
  float scale() const noexcept { return scale_; }
  double ratio() const noexcept { return ratio_; }
  const rt::Ref<rt::Picture>& picture() const noexcept { return picture_; }
  // The header of the design as it was read for the picture; nil when it did not read.
  const rt::Ref<hoopkit::DST_Header>& drawnFrom() const noexcept { return drawnFrom_; }
  // Whether the design could not be read, or could not be shown, when drawn.
  bool unreadable() const noexcept { return unreadable_; }
  // Whether the design has more stitches than can be held: no zoom draws it.
  bool tooLarge() const noexcept { return tooLarge_; }
  // Whether the design's file was found gone before drawing; nothing was drawn then.
  bool missing() const noexcept { return missing_; }

 protected:
  void Event_Run() override {
    // Handed over on every way out, so the view never waits for good; a failure still reaches
    // the unhandled-exception report.
    const auto handover = qScopeGuard([this] { post(); });
    try {
      if (view_ && checkFirst_) missing_ = !fileThere();
      if (view_ && !missing_) {
        const auto scale = static_cast<float>(scale_ * ratio_);
        picture_ = design_->getRealPic(scale, &drawnFrom_, &tooLarge_);
        // No header came back although the size was within reach by the header kept.
        unreadable_ =
            !picture_ && !drawnFrom_ && !tooLarge_ && design_->RealPicSize(scale).has_value();
      }
    } catch (const rt::JobWithdrawn&) {
      // The view let this drawing go.
    }
  }

 private:
  // Asked on a thread of the file's file system, as the drawing's own read is: a share that does
  // not answer holds up no window.
  bool fileThere() const {
    if (!design_->myFolderItem) return false;
    const std::string& path = design_->myFolderItem->path().native();
    return runFileJob(FileJobs::Kind::commands, path, [path] {
      struct stat info {};
      return ::lstat(path.c_str(), &info) == 0;
    });
  }

  void post() {
    if (!view_ || !QCoreApplication::instance()) return;
    QTimer::singleShot(0, QCoreApplication::instance(), [self = rt::Ref<Render>(this)] {
      if (self->view_) self->view_->pictureArrived(*self);
    });
  }

  pictureViewer* view_;
  rt::Ref<DST_Preview> design_;
  float scale_;
  double ratio_;
  rt::Ref<rt::Picture> picture_;
  rt::Ref<hoopkit::DST_Header> drawnFrom_;
  bool checkFirst_;
  bool unreadable_ = false;
  bool tooLarge_ = false;
  bool missing_ = false;
};

pictureViewer::pictureViewer(rt::Window& holder) : holder_(holder) {
  setBounds(0, 0, 300, 300);
  setLocks(true, true, true, true);
  setAcceptFocus(false);
  CreateControls();
}

pictureViewer::~pictureViewer() {
  cancelRender();
}

void pictureViewer::CreateControls() {
  pictureCanvas_ = rt::New<rt::Canvas>();
  pictureCanvas_->setBounds(-1, -1, 290, 289);
  pictureCanvas_->setLocks(true, true, true, true);
  pictureCanvas_->setAcceptFocus(false);
  addControl(pictureCanvas_);
  wireCanvas();
  addScrollBars();
  addZoomButton();
}

void pictureViewer::addScrollBars() {
  horizontalScroll_ = rt::New<rt::ScrollBar>(Qt::Horizontal);
  horizontalScroll_->setBounds(65, 287, 224, 12);
  horizontalScroll_->setLocks(true, false, true, true);
  verticalScroll_ = rt::New<rt::ScrollBar>(Qt::Vertical);
  verticalScroll_->setBounds(288, 0, 12, 288);
  verticalScroll_->setLocks(false, true, true, true);
  for (const auto& bar : {horizontalScroll_, verticalScroll_}) {
    bar->setMinimum(0);
    bar->setMaximum(0);
    bar->setValue(0);
    bar->setLineStep(1);
    bar->setPageStep(20);
    bar->setLiveScroll(true);
    bar->ValueChanged.attach([this] { repaint(); });
  }
  addControl(horizontalScroll_);
}

void pictureViewer::addZoomButton() {
  options_ = rt::New<ZoomButton>();
  options_->setBounds(-7, 287, 72, 13);
  options_->setLocks(true, false, false, true);
  options_->setEnabled(false);
  options_->setCaption("100%");
  options_->Action.attach([this] { changeScale(options_->ListIndex()); });
  addControl(options_);
  addControl(verticalScroll_);
}

void pictureViewer::wireCanvas() {
  pictureCanvas_->Paint.attach([this](rt::Graphics& g) { pictureCanvas_Paint(g); });
  pictureCanvas_->MouseDown.attach([this](int x, int y) { return pictureCanvas_MouseDown(x, y); });
  pictureCanvas_->MouseDrag.attach([this](int x, int y) { pictureCanvas_MouseDrag(x, y); });
  pictureCanvas_->MouseUp.attach([this](int, int) { pictureCanvas_MouseUp(); });
  pictureCanvas_->MouseWheel.attach(
      [this](int, int, int dx, int dy) { return pictureCanvas_MouseWheel(dx, dy); });
  pictureCanvas_->widget()->setMouseTracking(true);
}

void pictureViewer::Event_Open() {
  for (const char* row : geo::kZoomRows) options_->AddRow(row);
  // The row of the zoom the design was given, which may open below real size.
  options_->setListIndex(rowShown_);
  // The corner between the two scroll bars shows the view's own white.
  widget()->setAutoFillBackground(true);
  QPalette palette = widget()->palette();
  palette.setColor(QPalette::Window, Qt::white);
  widget()->setPalette(palette);
  ContainerControl::Event_Open();
}

void pictureViewer::Event_Close() {
  cancelRender();
  unregister();
  ContainerControl::Event_Close();
}

void pictureViewer::unregister() {
  if (myDST) {
    rt::Ref<rt::Dictionary> inspected = Globals::Inspected();
    const rt::Variant key = Globals::InspectedKey(myDST->Unique_Identifier());
    if (inspected->HasKey(key)) {
      // The entry may hold the last reference to the window that is closing now: it is let go
      // once the close is over.
      QTimer::singleShot(0, [held = inspected->Value(key)] {});
      inspected->Remove(key);
    }
  }
}

void pictureViewer::Event_Resized() {
  updateMeasurements();
  ContainerControl::Event_Resized();
}

bool pictureViewer::setPicture(const rt::Ref<DST_Preview>& preview) {
  myDST = preview;
  describedFrom_ = preview->myHeader;
  // Registered before drawing, so a design that cannot be drawn is still found until the
  // window closes.
  Globals::Inspected()->Value(Globals::InspectedKey(preview->Unique_Identifier()),
                              rt::Ref<rt::Object>(&holder_));
  // What the header tells is checked at once; the design itself is read and drawn later.
  if (!preview->isKosher()) {
    // No picture; the call gives a design that cannot be shown its fallback tile.
    image = nullptr;
    preview->getRealPic(scale_);
    return false;
  }
  // A design too large to be drawn at real size opens at the largest zoom that can be drawn,
  // and one too large for every zoom at the smallest, saying it cannot be drawn that large.
  int row = geo::kRealSizeRow;
  std::optional<DST_Preview::PixelSize> size = preview->RealPicSize(float(geo::kZoomScales[row]));
  while (!size && row > 0) size = preview->RealPicSize(float(geo::kZoomScales[--row]));
  showRow(row);
  if (!size) {
    image = nullptr;
    options_->setEnabled(true);
    updateMeasurements();
    return true;
  }
  if (size->width <= 0 || size->height <= 0) return false;
  sizeWindowToPicture(size->width, size->height);
  awaitingFirst_ = true;
  startRender();
  return true;
}

void pictureViewer::showRow(int row) {
  scale_ = static_cast<float>(geo::kZoomScales[row]);
  shownScale_ = scale_;
  options_->setCaption(geo::kZoomRows[row]);
  options_->setListIndex(row);
  rowShown_ = row;
  keepShownZoom();
}

void pictureViewer::keepShownZoom() {
  shownRow_ = rowShown_;
  shownCaption_ = options_->Caption();
}

void pictureViewer::restoreShownZoom() {
  scale_ = shownScale_;
  rowShown_ = shownRow_;
  options_->setCaption(shownCaption_);
  options_->setListIndex(shownRow_);
}

void pictureViewer::sizeWindowToPicture(int width, int height) {
  const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
  const QSize minimum(holder_.MinWidth(), holder_.MinHeight());
  const geo::Size size =
      geo::WindowSizeFor({width, height}, {available.right() + 1, available.bottom() + 1},
                         {holder_.Left(), holder_.Top()}, {minimum.width(), minimum.height()});
  holder_.setSize(size.width, size.height);
}

void pictureViewer::SetCursor() {
  Qt::CursorShape shape = canPan() ? Qt::OpenHandCursor : Qt::ArrowCursor;
  if (rendering()) shape = Qt::BusyCursor;
  pictureCanvas_->widget()->setCursor(shape);
}

bool pictureViewer::canPan() const {
  return horizontalScroll_->Maximum() > 0 || verticalScroll_->Maximum() > 0;
}

// A file moved or deleted since the window opened is reported as such when the drawing finds it
// gone (it is asked for off the GUI thread first); the view then keeps the picture it shows and
// the zoom that goes with it. Beyond the ceiling nothing of the file is needed.
void pictureViewer::changeScale(int index) {
  std::optional<geo::Size> shown;
  if (image) shown = geo::Size{shownWidth(), shownHeight()};
  const std::optional<double> next =
      geo::ScaleFor(index, shownScale_, sizeOf(*pictureCanvas_), shown);
  if (index < 6) {
    options_->setCaption(geo::kZoomRows[index]);
  } else if (next) {
    options_->setCaption(kFitTexts[index - 6]);
    options_->setListIndex(-1);
  }
  if (next) scale_ = static_cast<float>(*next);
  rowShown_ = options_->ListIndex();
  if (!myDST) return;
  // Beyond the ceiling the answer is known at once; anything else is drawn while the picture
  // shown stays.
  if (!myDST->RealPicSize(scale_)) {
    cancelRender();
    image = nullptr;
    shownScale_ = scale_;
    keepShownZoom();
    updateMeasurements();
    SetCursor();
    return;
  }
  startRender(true);
}

void pictureViewer::startRender(bool checkFirst) {
  cancelRender();
  // Drawn in the screen's device pixels, so that it shows as sharp as the screen can; a design
  // too large for that is drawn in the view's pixels.
  double ratio = pictureCanvas_->widget()->devicePixelRatioF();
  if (ratio <= 0 || !myDST->RealPicSize(static_cast<float>(scale_ * ratio))) ratio = 1.0;
  pending_ = rt::New<Render>(*this, myDST, scale_, ratio, checkFirst);
  pending_->Run();
  SetCursor();
}

void pictureViewer::cancelRender() {
  if (!pending_) return;
  pending_->detach();
  // Nobody will see its picture: a long drawing ends at its next batch of stitches.
  EngineRenderer::Withdraw(*pending_);
  pending_ = nullptr;
}

void pictureViewer::pictureArrived(Render& render) {
  if (&render != pending_.get()) return;
  pending_ = nullptr;
  if (render.missing()) {
    restoreShownZoom();
    SetCursor();
    reportMissingFile();
    return;
  }
  image = render.picture();
  imageRatio = render.ratio();
  shownScale_ = render.scale();
  keepShownZoom();
  const bool wasUnreadable = std::exchange(unreadable_, render.unreadable());
  // The file was rewritten since its header was read, or reads again: the window follows the
  // design drawn.
  if (render.drawnFrom() && myDST) {
    const bool same =
        describedFrom_ && DST_Preview::SameDesign(*describedFrom_, *render.drawnFrom());
    describedFrom_ = render.drawnFrom();
    if (!same) myDST = rt::New<DST_Preview>(myDST->myFolderItem, render.drawnFrom());
    if (!same || wasUnreadable) DesignChanged();
  }
  const bool first = std::exchange(awaitingFirst_, false);
  if (first && image) options_->setEnabled(true);
  if (image) qCDebug(lcApp, "inspector picture: %d x %d", image->Width(), image->Height());
  updateMeasurements();
  SetCursor();
  // A design too large to hold is no failure: the window stays, saying it cannot be drawn.
  if (first && !image && !render.tooLarge()) {
    DrawingFailed();
  } else if (unreadable_) {
    DesignUnreadable();
  }
}

void pictureViewer::reportMissingFile() {
  const rt::String where = myDST->myFolderItem ? myDST->myFolderItem->ShellPath() : myDST->Name();
  Globals::Alert("The file could not be found.",
                 "\"" + rt::isolated(where) + "\" was moved or deleted since it was opened.",
                 TrueWindow());
}

void pictureViewer::updateMeasurements() {
  if (image) {
    const geo::ScrollRanges r =
        geo::Measure({shownWidth(), shownHeight()}, sizeOf(*pictureCanvas_));
    horizontalScroll_->setMaximum(r.horizontalMaximum);
    verticalScroll_->setMaximum(r.verticalMaximum);
    horizontalScroll_->setPageStep(r.horizontalPage);
    verticalScroll_->setPageStep(r.verticalPage);
    horizontalScroll_->setLineStep(r.horizontalLine);
    verticalScroll_->setLineStep(r.verticalLine);
    Globals::Tweak(horizontalScroll_);
    Globals::Tweak(verticalScroll_);
    SetCursor();
  } else {
    horizontalScroll_->setMaximum(0);
    verticalScroll_->setMaximum(0);
  }
  repaint();
}

int pictureViewer::shownWidth() const {
  return image ? static_cast<int>(std::lround(image->Width() / imageRatio)) : 0;
}
int pictureViewer::shownHeight() const {
  return image ? static_cast<int>(std::lround(image->Height() / imageRatio)) : 0;
}

void pictureViewer::repaint() {
  pictureCanvas_->Invalidate(true);
}

void pictureViewer::pictureCanvas_Paint(rt::Graphics& g) {
  if (!Visible()) return;
  g.setForeColor(kPen);
  g.ClearRect(0, 0, g.Width(), g.Height());
  if (image) {
    const geo::Point at = geo::Placement({shownWidth(), shownHeight()}, {g.Width(), g.Height()});
    // The view's pixels from the picture's device pixels, one for one on the screen.
    const double r = imageRatio;
    g.DrawPicture(image, at.x, at.y, g.Width(), g.Height(), horizontalScroll_->Value() * r,
                  verticalScroll_->Value() * r, g.Width() * r, g.Height() * r);
  } else if (!rendering()) {
    // While a picture is being drawn the canvas stays blank rather than saying it cannot be.
    paintNoPicture(g);
  }
  g.DrawRect(0, 0, g.Width(), g.Height());
}

rt::String pictureViewer::noPictureText() const {
  const rt::String text = nilStringInfo();
  if (!rt::Trim(text).empty()) return text;
  // Only a design that was read can be too large to draw.
  return unreadable_ ? rt::String(kUnreadableMessage) : Localize::kLOC_nilPictureMessage();
}

void pictureViewer::paintNoPicture(rt::Graphics& g) {
  g.setTextSize(10);
  const rt::String text = noPictureText();
  const int width = static_cast<int>(g.StringWidth(text));
  g.DrawString(text, g.Width() / 2 - width / 2, g.Height() / 2 + g.TextAscent() / 2);
}

bool pictureViewer::pictureCanvas_MouseDown(int x, int y) {
  if (pictureCanvas_->IsContextualClick()) {
    popUpContextualMenu();
    return false;
  }
  if (!canPan()) return false;
  lastX_ = x;
  lastY_ = y;
  pictureCanvas_->widget()->setCursor(Qt::ClosedHandCursor);
  return true;
}

void pictureViewer::pictureCanvas_MouseDrag(int x, int y) {
  horizontalScroll_->setValue(horizontalScroll_->Value() + lastX_ - x);
  verticalScroll_->setValue(verticalScroll_->Value() + lastY_ - y);
  lastX_ = x;
  lastY_ = y;
}

void pictureViewer::pictureCanvas_MouseUp() {
  if (pictureCanvas_->widget()->cursor().shape() == Qt::ClosedHandCursor) {
    pictureCanvas_->widget()->setCursor(Qt::OpenHandCursor);
  }
}

bool pictureViewer::pictureCanvas_MouseWheel(int deltaX, int deltaY) {
  verticalScroll_->setValue(verticalScroll_->Value() + deltaY * geo::kWheelPixelsPerStep);
  horizontalScroll_->setValue(horizontalScroll_->Value() + deltaX * geo::kWheelPixelsPerStep);
  return true;
}

std::vector<std::pair<rt::String, int>> pictureViewer::ContextualMenuEntries() const {
  if (!image) return {};
  std::vector<std::pair<rt::String, int>> entries;
  for (int k = 0; k < 6; ++k) entries.emplace_back(geo::kZoomRows[k], k);
  entries.emplace_back("-", -1);
  entries.emplace_back(kFitTexts[0], geo::kFitWidth);
  entries.emplace_back(kFitTexts[1], geo::kScaleToFit);
  return entries;
}

void pictureViewer::ContextualMenuAction(int index) {
  if (index < 6) options_->setListIndex(index);
  changeScale(index);
}

void pictureViewer::popUpContextualMenu() {
  const auto entries = ContextualMenuEntries();
  if (entries.empty()) return;
  QMenu menu;
  for (const auto& [text, index] : entries) {
    if (index < 0) {
      menu.addSeparator();
    } else {
      menu.addAction(QString::fromStdString(text.toStdString()))->setData(index);
    }
  }
  if (QAction* chosen = menu.exec(QCursor::pos())) ContextualMenuAction(chosen->data().toInt());
}
