#pragma once

#include <memory>
#include <vector>

#include "runtime/threads/Thread.h"

class PreviewControl;
class PreviewObject;

// Renders the grid's tiles in view at the current tile size on a cooperative thread, one pass,
// then ends. The control aborts it when a newer thread replaces this one or when it closes; an
// aborted thread ends at its next check and leaves the control and its successor alone.
//
// The tiles in view whose files lie on other file systems than the first tile's are drawn by a
// helper thread for each of those file systems, beside this one's, so a share that stops
// answering holds up only its own tiles; the pass waits for its helpers before it ends.
class PC_UpdateThread : public rt::Thread {
 public:
  static constexpr int kScreensKept = 2;

  // Starts the thread at once.
  PC_UpdateThread(PreviewControl* pc, bool invisibles);

  // Sets Abort. The render under way is withdrawn as well (it ends at its next batch of
  // stitches) when its tile is no longer wanted: the control is `closing`, the tile size has
  // changed, or the tile lies beyond the screens kept either side of the view.
  void abort(bool closing = false);

  // What a thread draws now: the cell and the size it is drawn at.
  struct Rendering {
    PreviewObject* cell = nullptr;
    int w = 0, h = 0;
  };

  rt::Ref<PreviewControl> myPC;
  bool Abort = false;

 protected:
  void Event_Run() override;

 private:
  // The cells kept with pictures: the tiles in view and kScreensKept screens either side.
  struct Kept {
    int first, last;
  };
  Kept keptAround(const std::vector<int>& visibles) const;

  // Ends the pass unless aborted: one last repaint, the tiles no longer stale, no thread.
  void pass();
  void finish();
  void WayYield();
  void renderVisibles(std::vector<rt::Ref<PreviewObject>>& snapshot, int w, int h);
  // Renders the cell; answers false when its render was withdrawn.
  bool render(PreviewObject& cell, int w, int h);
  // Raises the grid's ObjectReadAnew when the cell's update found its item changed.
  void toldIfReadAnew(PreviewObject& cell);
  void renderInvisibles(std::vector<rt::Ref<PreviewObject>>& snapshot, int w, int h);
  // Keeps pictures only for the tiles in view and kScreensKept screens' worth on either side:
  // the others are dropped, and drawn again when they come back into view.
  void dropFarPictures(const std::vector<int>& visibles);
  bool stillWanted(const Rendering& rendering) const;
  // Starts a helper that draws the cells; it ends at the first one withdrawn or when aborted.
  void startHelper(std::vector<rt::Ref<PreviewObject>> cells, int w, int h);
  // Sleeps until every helper has ended.
  void waitForHelpers();

  bool mDrawInvisibles = false;
  // The cell being rendered and the size it is rendered at.
  Rendering rendering_;
  // The helpers of this pass, each with what it draws now.
  struct Helper {
    rt::Ref<rt::Thread> thread;
    std::shared_ptr<Rendering> rendering;
  };
  std::vector<Helper> helpers_;
};
