#include "grid/PC_UpdateThread.h"

#include <QScopeGuard>
#include <algorithm>
#include <exception>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "grid/PreviewControl.h"
#include "os/Check.h"
#include "os/SystemLog.h"
#include "previews/EngineRenderer.h"
#include "runtime/core/Logging.h"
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

// With the debug lines of "brodelle.grid" on, each tile drawn logs its file, which the
// end-to-end runs read to tell which tiles came while others wait.
void logDrawn(PreviewObject& cell) {
  if (!lcGrid().isDebugEnabled()) return;
  if (auto design = cell.previewed()->designFile(); design && *design)
    qCDebug(lcGrid, "drew %s", (*design)->path().c_str());
}

}  // namespace

PC_UpdateThread::PC_UpdateThread(PreviewControl* pc, bool invisibles)
    : myPC(pc), mDrawInvisibles(invisibles) {
  setPriority(4);
  Run();
}

void PC_UpdateThread::abort(bool closing) {
  Abort = true;
  if (rendering_.cell && (closing || !stillWanted(rendering_))) EngineRenderer::Withdraw(*this);
  for (const Helper& helper : helpers_) {
    if (helper.rendering->cell && (closing || !stillWanted(*helper.rendering)))
      EngineRenderer::Withdraw(*helper.thread);
  }
  // A pass waiting for its helpers ends now.
  if (!helpers_.empty() && State() == Sleeping) Sleep(0);
}

bool PC_UpdateThread::stillWanted(const Rendering& rendering) const {
  const PreviewCanvas& canvas = myPC->canvas();
  if (!myPC->isInWindow() || canvas.renderWidth() != rendering.w ||
      canvas.renderHeight() != rendering.h)
    return false;
  const auto& cells = canvas.objects;
  const auto at = std::find_if(cells.begin(), cells.end(), [&rendering](const auto& cell) {
    return cell.get() == rendering.cell;
  });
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
  std::vector<int> mine;
  // The tiles of each other file system go to a helper of their own, in view order; they are no
  // longer this pass's to draw.
  std::map<dev_t, std::vector<rt::Ref<PreviewObject>>> others;
  EngineRenderer* renderer = EngineRenderer::current();
  std::optional<dev_t> first;
  for (int index : myPC->canvas().findVisibles()) {
    if (index < 0 || index >= static_cast<int>(snapshot.size()) || !snapshot[index]) continue;
    dev_t device = 0;
    if (renderer) {
      if (auto design = snapshot[index]->previewed()->designFile(); design && *design)
        device = renderer->files().fileSystemOf((*design)->path().native());
    }
    if (!first) first = device;
    if (device == *first) {
      mine.push_back(index);
    } else {
      others[device].push_back(std::exchange(snapshot[index], nullptr));
    }
  }
  for (auto& [device, cells] : others) startHelper(std::move(cells), w, h);
  for (int index : mine) {
    if (Abort) break;
    WayYield();
    if (snapshot[index]) {
      if (!render(*snapshot[index], w, h)) break;
      snapshot[index] = nullptr;
    }
    rt::yieldPoint();
  }
  waitForHelpers();
}

void PC_UpdateThread::startHelper(std::vector<rt::Ref<PreviewObject>> cells, int w, int h) {
  class HelperThread : public rt::Thread {
   public:
    HelperThread(rt::Ref<PC_UpdateThread> pass, std::vector<rt::Ref<PreviewObject>> cells, int w,
                 int h, std::shared_ptr<Rendering> rendering)
        : pass_(std::move(pass)),
          cells_(std::move(cells)),
          w_(w),
          h_(h),
          rendering_(std::move(rendering)) {
      setPriority(pass_->Priority());
    }

   protected:
    void Event_Run() override {
      // The pass is woken on every way out, the thread's unwinding included.
      struct Done {
        HelperThread& helper;
        ~Done() {
          helper.rendering_->cell = nullptr;
          if (helper.pass_->State() == Sleeping) helper.pass_->Sleep(0);
        }
      } done{*this};
      for (const rt::Ref<PreviewObject>& cell : cells_) {
        if (pass_->Abort) return;
        *rendering_ = {cell.get(), w_, h_};
        try {
          cell->update(w_, h_);
          logDrawn(*cell);
        } catch (const rt::JobWithdrawn&) {
          return;  // no longer wanted
        } catch (...) {
          rt::rethrowIfUnwinding();
          // A tile that cannot be drawn shows its fallback picture; the others still draw.
        }
        rendering_->cell = nullptr;
        rt::yieldPoint();
      }
    }

   private:
    rt::Ref<PC_UpdateThread> pass_;
    std::vector<rt::Ref<PreviewObject>> cells_;
    int w_, h_;
    std::shared_ptr<Rendering> rendering_;
  };
  auto rendering = std::make_shared<Rendering>();
  auto thread =
      rt::New<HelperThread>(rt::Ref<PC_UpdateThread>(this), std::move(cells), w, h, rendering);
  helpers_.push_back({thread, rendering});
  thread->Run();
}

void PC_UpdateThread::waitForHelpers() {
  for (;;) {
    std::erase_if(helpers_, [](const Helper& helper) {
      return helper.thread->State() == rt::Thread::NotRunning;
    });
    // An aborted pass leaves its helpers to end by themselves, at their next tile.
    if (helpers_.empty() || Abort) return;
    Sleep(std::numeric_limits<int>::max());
  }
}

bool PC_UpdateThread::render(PreviewObject& cell, int w, int h) {
  BRODELLE_CHECK(!rendering_.cell, "an update thread renders one cell at a time");
  const auto rendering = qScopeGuard([this] { rendering_.cell = nullptr; });
  rendering_ = {&cell, w, h};
  // A tile whose render fails is left for a later pass; the others still render.
  std::exception_ptr failure;
  try {
    cell.update(w, h);
    logDrawn(cell);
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
