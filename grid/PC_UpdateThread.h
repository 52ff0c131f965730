#pragma once

#include "runtime/threads/Thread.h"

class PreviewControl;

// Renders the grid's tiles in view at the current tile size on a cooperative thread, one pass,
// then ends. The control sets Abort when a newer thread replaces this one or when it closes;
// an aborted thread ends at its next check and leaves the control and its successor alone.
class PC_UpdateThread : public rt::Thread {
 public:
  static constexpr int kScreensKept = 2;

  // Starts the thread at once.
  PC_UpdateThread(PreviewControl* pc, bool invisibles);

  rt::Ref<PreviewControl> myPC;
  bool Abort = false;

 protected:
  void Event_Run() override;

 private:
  // Ends the pass unless aborted: one last repaint, the tiles no longer stale, no thread.
  void pass();
  void finish();
  void WayYield();
  void renderVisibles(std::vector<rt::Ref<class PreviewObject>>& snapshot, int w, int h);
  void renderInvisibles(std::vector<rt::Ref<class PreviewObject>>& snapshot, int w, int h);
  // Keeps pictures only for the tiles in view and kScreensKept screens' worth on either side:
  // the others are dropped, and drawn again when they come back into view.
  void dropFarPictures(const std::vector<int>& visibles, int h);

  bool mDrawInvisibles = false;
};
