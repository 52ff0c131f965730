#pragma once

#include <sys/types.h>

#include <atomic>
#include <deque>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "previews/DST_Preview.h"
#include "runtime/core/Array.h"
#include "runtime/core/Dictionary.h"
#include "runtime/core/Exceptions.h"
#include "runtime/core/FolderItem.h"
#include "runtime/threads/Clock.h"
#include "runtime/threads/Thread.h"

// What the folder scanner uses of the main browser window; the window provides it.
class BrowserWindow {
 public:
  // True when the file was added before; otherwise records it and answers False.
  virtual bool alreadyAdded(const rt::Ref<rt::FolderItem>& f) = 0;
  // As above, for a file whose device and inode the caller has looked up already (off the GUI
  // thread), so that the window need not.
  virtual bool alreadyAdded(const rt::Ref<rt::FolderItem>& f, std::pair<dev_t, ino_t>) {
    return alreadyAdded(f);
  }
  // The files added so far, by URL path.
  virtual rt::Ref<rt::Dictionary> Added_Files() = 0;
  // Adds the previews to the grid, in order; never fails towards the caller.
  virtual void Add_DST(const rt::Ref<rt::Array<rt::Ref<DST_Preview>>>& previews) = 0;
  // Why what was looked for could not be added: it went or could not be read (lost), an item
  // given by the user does not exist (missing), or its permissions keep it out (denied).
  enum class Unreach { lost, missing, denied };
  // A scan of the folder at path found the named entries and could not read them; with no
  // names, the folder itself could not be read. A drop's items come with an empty path, each
  // named by its own path.
  virtual void Unreached(const std::string& /*path*/, const std::vector<std::string>& /*names*/,
                         Unreach /*why*/) {}

  // One scanner's turn to hand its previews over: what it found and has not handed over yet,
  // and whether it is done. While the scanner waits on a file job, `reading` is there, and the
  // job sets it once it has begun (a job only queued behind others has not); `readingSeen` is
  // when the line first saw it begun. A turn whose read has gone on too long has stopped
  // answering, and lets those after it go ahead.
  struct ScanTurn {
    std::vector<rt::Ref<DST_Preview>> found;
    bool over = false;
    std::shared_ptr<const std::atomic<bool>> reading;
    std::optional<rt::Clock::Time> readingSeen;
  };
  // The scanners' turns, in the order the scanners were made (see FolderScanner).
  std::deque<std::shared_ptr<ScanTurn>> scanTurns;
  // Looks at the line again now and then while a turn in it is reading (see FolderScanner).
  rt::Ref<rt::Thread> lineWatch;

 protected:
  ~BrowserWindow() {
    if (!lineWatch) return;
    try {
      lineWatch->Kill();
    } catch (const rt::RuntimeException&) {
      // Only the main context kills; a thread ending the window leaves it to the scheduler.
    }
  }
};
