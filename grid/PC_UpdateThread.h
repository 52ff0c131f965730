#pragma once

#include "runtime/threads/Thread.h"

class PreviewControl;
class PreviewObject;

// Renders the grid's tiles in view at the current tile size on a cooperative thread, one pass,
// then ends. The control aborts it when a newer thread replaces this one or when it closes; an
// aborted thread ends at its next check and leaves the control and its successor alone.
class PC_UpdateThread : public rt::Thread {
 public:
  static constexpr int kScreensKept = 2;

  // Starts the thread at once.
  PC_UpdateThread(PreviewControl* pc, bool invisibles);

  // Sets Abort. The render under way is withdrawn as well (it ends at its next batch of
  // stitches) when its tile is no longer wanted: the control is `closing`, the tile size has
  // changed, or the tile lies beyond the screens kept either side of the view.
  void abort(bool closing = false);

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
  bool stillWanted() const;

  bool mDrawInvisibles = false;
  // The cell being rendered and the size it is rendered at.
  PreviewObject* rendering_ = nullptr;
  int renderingW_ = 0, renderingH_ = 0;
};
