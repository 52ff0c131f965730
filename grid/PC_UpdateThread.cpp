#include "grid/PC_UpdateThread.h"

#include <algorithm>
#include <exception>

#include "grid/PreviewControl.h"
#include "runtime/core/Unhandled.h"
#include "runtime/threads/Scheduler.h"
#include "runtime/threads/Timer.h"

PC_UpdateThread::PC_UpdateThread(PreviewControl* pc, bool invisibles)
    : myPC(pc), mDrawInvisibles(invisibles) {
  setPriority(4);
  Run();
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
  const int w = myPC->canvas().previewWidth();
  const int h = myPC->canvas().previewHeight();
  dropFarPictures(myPC->canvas().findVisibles(), h);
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
      // A tile whose render fails is left for a later pass; the others still render.
      std::exception_ptr failure;
      try {
        snapshot[index]->update(w, h);
      } catch (...) {
        rt::rethrowIfUnwinding();
        failure = std::current_exception();
      }
      snapshot[index] = nullptr;
      if (failure) rt::reportUnhandled(failure);
    }
    rt::yieldPoint();
  }
}

void PC_UpdateThread::dropFarPictures(const std::vector<int>& visibles, int h) {
  if (mDrawInvisibles) return;
  const PreviewCanvas& canvas = myPC->canvas();
  // A screen as the painting counts it: the rows that fit, and the two it may cut.
  const int screen = (canvas.Height() / std::max(h, 1) + 2) * canvas.tilesPerRow();
  const int first = visibles.empty() ? 0 : visibles.front() - kScreensKept * screen;
  const int last = visibles.empty() ? -1 : visibles.back() + kScreensKept * screen;
  // No yield inside: the list and the indexes stay as they were read.
  const PreviewCanvas::Cells& cells = canvas.objects;
  for (int i = 0; i < static_cast<int>(cells.size()); ++i) {
    if ((i < first || i > last) && cells[i] && cells[i]->hasPicture()) cells[i]->dropPicture();
  }
}

void PC_UpdateThread::renderInvisibles(PreviewCanvas::Cells& snapshot, int w, int h) {
  for (auto& cell : snapshot) {
    if (Abort) return;
    WayYield();
    WayYield();
    if (cell) {
      cell->update(w, h);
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
