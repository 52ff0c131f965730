#pragma once

#include <sys/types.h>

#include <memory>
#include <set>
#include <utility>

#include "previews/BrowserWindow.h"
#include "previews/DST_Preview.h"
#include "previews/WorkItem.h"
#include "runtime/core/Array.h"
#include "runtime/core/FolderItem.h"
#include "runtime/threads/Clock.h"

// Searches one folder for design files on a pool worker: each design file not shown before
// becomes a preview, each sub-folder a new scanner at the end of the pool's queue. The
// folder's previews go to the window in batches, in the order found: every 100 ms (or 500
// previews) of a long walk, and the rest when the walk is over.
class FolderScanner : public WorkItem {
 public:
  // Keeps nothing for a nil folder or a link.
  FolderScanner(BrowserWindow* win, rt::Ref<rt::FolderItem> folder, bool subScan);

  // Handles one item that is not walked as a sub-folder.
  void FileAction(const rt::Ref<rt::FolderItem>& f);
  void InitializeItem() override {}
  void WorkCompleted() override;
  void DoWork() override;

  rt::Ref<rt::FolderItem> scanFolder;
  bool SubScan = true;
  BrowserWindow* myWindow = nullptr;
  rt::Ref<rt::Array<rt::Ref<DST_Preview>>> myItems = rt::New<rt::Array<rt::Ref<DST_Preview>>>();

 private:
  // The folders one drop has walked, by device and inode, shared with its sub-scanners so
  // that links in a circle end.
  using Visited = std::set<std::pair<dev_t, ino_t>>;

  FolderScanner(BrowserWindow* win, rt::Ref<rt::FolderItem> folder, bool subScan,
                std::shared_ptr<Visited> visited);
  bool worthWalking() const;
  bool firstVisit() const;
  void walk();
  bool isSelfOrAncestor(const rt::FolderItem& f) const;
  void WayYield();
  // Hands the previews found so far to the window, if any.
  void handOver();
  static rt::Clock::Time now();

  std::shared_ptr<Visited> visited_;
};
