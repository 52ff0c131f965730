#include "grid/PC_UpdateThread.h"

#include <QScopeGuard>
#include <algorithm>
#include <exception>
#include <string>

#include "grid/PreviewControl.h"
#include "os/Check.h"
#include "os/SystemLog.h"
#include "previews/EngineRenderer.h"
#include "runtime/threads/JobThread.h"
#include "runtime/threads/Scheduler.h"
#include "runtime/threads/Timer.h"

namespace {

// A tile that cannot be drawn shows its fallback picture; its failure goes to the log (each
// cell passes it on once) and the session goes on.
void logFailure(const PreviewObject& cell, const std::exception_ptr& failure) {
  std::string what = "an unknown failure";
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
  }
  std::string file;
  if (auto design = cell.previewed()->designFile(); design && *design)
    file = (*design)->path().native();
  os::SystemLog("Brodelle: the preview of \"" + file + "\" could not be drawn: " + what);
}

}  // namespace

PC_UpdateThread::PC_UpdateThread(PreviewControl* pc, bool invisibles)
    : myPC(pc), mDrawInvisibles(invisibles) {
  setPriority(4);
  Run();
}

void PC_UpdateThread::abort(bool closing) {
  Abort = true;
  if (rendering_ && (closing || !stillWanted())) EngineRenderer::Withdraw(*this);
}

bool PC_UpdateThread::stillWanted() const {
  const PreviewCanvas& canvas = myPC->canvas();
  if (!myPC->isInWindow() || canvas.renderWidth() != renderingW_ ||
      canvas.renderHeight() != renderingH_)
    return false;
  const auto& cells = canvas.objects;
  const auto at = std::find_if(cells.begin(), cells.end(),
                               [this](const auto& cell) { return cell.get() == rendering_; });
  if (at == cells.end()) return false;
  const int index = static_cast<int>(at - cells.begin());
  const Kept kept = keptAround(canvas.findVisibles());
  return index >= kept.first && index <= kept.last;
}

void PC_UpdateThread::WayYield() {
  for (int turn = 0; turn < 2; ++turn) {
    rt::Scheduler::current().yieldToNextThread();
    rt::yieldPoint();
  }
}

void PC_UpdateThread::Event_Run() {
  bool failed = false;
  try {
    pass();
  } catch (...) {
    rt::rethrowIfUnwinding();
    failed = true;
  }
  // An aborted thread leaves the timer, the flag and the thread reference to its successor.
  if (failed && !Abort) finish();
}

void PC_UpdateThread::pass() {
  if (Abort) return;
  PreviewCanvas::Cells snapshot;
  // Read the list afresh at every turn, so tiles added meanwhile are included.
  for (std::size_t i = 0; i < myPC->canvas().objects.size(); ++i) {
    if (Abort) return;
    snapshot.push_back(myPC->canvas().objects[i]);
    rt::yieldPoint();
  }
  myPC->Updater->setMode(rt::Timer::Multiple);
  // Each picture is drawn at the size its tile shows it at, in the screen's device pixels, so
  // no paint scales it.
  const int w = myPC->canvas().renderWidth();
  const int h = myPC->canvas().renderHeight();
  dropFarPictures(myPC->canvas().findVisibles());
  renderVisibles(snapshot, w, h);
  if (Abort) return;
  setPriority(1);
  if (mDrawInvisibles) renderInvisibles(snapshot, w, h);
  if (Abort) return;
  finish();
}

void PC_UpdateThread::renderVisibles(PreviewCanvas::Cells& snapshot, int w, int h) {
  for (int index : myPC->canvas().findVisibles()) {
    if (Abort) return;
    WayYield();
    if (index >= 0 && index < static_cast<int>(snapshot.size()) && snapshot[index]) {
      if (!render(*snapshot[index], w, h)) return;
      snapshot[index] = nullptr;
    }
    rt::yieldPoint();
  }
}

bool PC_UpdateThread::render(PreviewObject& cell, int w, int h) {
  BRODELLE_CHECK(!rendering_, "an update thread renders one cell at a time");
  const auto rendering = qScopeGuard([this] { rendering_ = nullptr; });
  rendering_ = &cell;
  renderingW_ = w;
  renderingH_ = h;
  // A tile whose render fails is left for a later pass; the others still render.
  std::exception_ptr failure;
  try {
    cell.update(w, h);
  } catch (const rt::JobWithdrawn&) {
    return false;  // aborted: the tile is no longer wanted
  } catch (...) {
    rt::rethrowIfUnwinding();
    failure = std::current_exception();
  }
  if (failure) logFailure(cell, failure);
  toldIfReadAnew(cell);
  return true;
}

void PC_UpdateThread::toldIfReadAnew(PreviewObject& cell) {
  const rt::Ref<PreviewableObject> item = cell.previewed();
  if (item && item->takeReadAnew()) myPC->ObjectReadAnew(item);
}

PC_UpdateThread::Kept PC_UpdateThread::keptAround(const std::vector<int>& visibles) const {
  const PreviewCanvas& canvas = myPC->canvas();
  const int h = canvas.previewHeight();
  // A screen as the painting counts it: the rows that fit, and the two it may cut.
  const int screen = (canvas.Height() / std::max(h, 1) + 2) * canvas.tilesPerRow();
  if (visibles.empty()) return {0, -1};
  return {visibles.front() - kScreensKept * screen, visibles.back() + kScreensKept * screen};
}

void PC_UpdateThread::dropFarPictures(const std::vector<int>& visibles) {
  if (mDrawInvisibles) return;
  const Kept kept = keptAround(visibles);
  // No yield inside: the list and the indexes stay as they were read.
  const PreviewCanvas::Cells& cells = myPC->canvas().objects;
  for (int i = 0; i < static_cast<int>(cells.size()); ++i) {
    if ((i < kept.first || i > kept.last) && cells[i] && cells[i]->hasPicture())
      cells[i]->dropPicture();
  }
}

void PC_UpdateThread::renderInvisibles(PreviewCanvas::Cells& snapshot, int w, int h) {
  for (auto& cell : snapshot) {
    if (Abort) return;
    WayYield();
    WayYield();
    if (cell) {
      cell->update(w, h);
      toldIfReadAnew(*cell);
      WayYield();
    }
    rt::yieldPoint();
  }
}

void PC_UpdateThread::finish() {
  if (!myPC->isInWindow()) return;
  myPC->Updater->setMode(rt::Timer::Single);
  myPC->canvas().needsUpdate = false;
  myPC->NilThread(this);
}
