#pragma once

#include <sys/types.h>

#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "previews/BrowserWindow.h"
#include "previews/DST_Preview.h"
#include "previews/WorkItem.h"
#include "runtime/core/Array.h"
#include "runtime/core/FolderItem.h"
#include "runtime/threads/Clock.h"

// Searches one folder for design files on a pool worker: each design file not shown before
// becomes a preview, each sub-folder a new scanner at the end of the pool's queue. The
// folder's previews go to the window in the order found: every 100 ms (or 500 previews) of a
// long walk, and the rest when the walk is over. Scanners hand over in the order they were
// made, each folder whole: while one is handing over, those made after it keep what they find
// until it is done, so two folders' designs never interleave. A scanner leaves the line once no
// entry left in its walk can be a design (only sub-folders to queue); what waited for its turn
// goes in slices, with a yield point after each.
//
// A drop (or an opened document) is no folder: its design files go to the window at once, ahead
// of every folder, whatever is being scanned. Its folders take their places in that order as the
// drop comes in, one after the other in the order given, so a drop made later never comes
// between them, however the looks at the items turn out.
//
// Nothing here touches the file system on the calling thread: the folder is opened and listed,
// and every entry looked at, in one job on the thread for reads on its file system (FileJobs),
// and the designs' headers are read there too, several in one job a little ahead of the walk
// (the walk's pauses are kept for each design), while the scan's cooperative thread sleeps. The
// folder stays open for the walk, so a folder renamed meanwhile is followed to its new name, and
// so are the previews this drop's scanners made under its old name; what was listed and could
// not be read is told to the window when the walk is over.
class FolderScanner : public WorkItem {
 public:
  // Keeps nothing for a nil folder.
  FolderScanner(BrowserWindow* win, rt::Ref<rt::FolderItem> folder, bool subScan);
  // The files and folders of one drop or one opened document: design files are added (with
  // anyFile, as an opened document is, every file whatever its name) and handed to the window
  // at once, then folders (or links to them) are scanned, in the order given. Made on the GUI
  // thread as the drop comes in; it is meant to run at once (ThreadPoolManager::RunNow).
  FolderScanner(BrowserWindow* win, std::vector<std::filesystem::path> items, bool anyFile = false);
  ~FolderScanner() override;
  FolderScanner(const FolderScanner&) = delete;
  FolderScanner& operator=(const FolderScanner&) = delete;

  void InitializeItem() override {}
  void WorkCompleted() override;
  void DoWork() override;
  // The folder's file system, or the first dropped item's.
  std::string fileSystemPath() const override {
    if (scanFolder) return scanFolder->path().native();
    return items_.empty() ? std::string() : items_.front().native();
  }

  rt::Ref<rt::FolderItem> scanFolder;
  bool SubScan = true;
  BrowserWindow* myWindow = nullptr;
  rt::Ref<rt::Array<rt::Ref<DST_Preview>>> myItems = rt::New<rt::Array<rt::Ref<DST_Preview>>>();

  // What a look at one entry found, made on the job's thread: plain values only.
  struct Entry {
    enum class Kind { unreachable, folder, file, other };
    std::string name;  // as listed (or as given)
    std::string path;  // where it is now, links followed
    Kind kind = Kind::unreachable;
    int error = 0;  // why an unreachable entry could not be looked at (errno)
    bool readable = false;
    bool viaLink = false;
    dev_t device = 0;
    ino_t inode = 0;
  };
  // An open folder, shared by the scanner and its jobs; closed by the last one to let it go.
  struct OpenFolder;
  // A design's header, read on a job's thread, the path it was read at, and where its folder
  // is now (empty for a design reached otherwise, or a folder removed).
  struct HeaderRead {
    rt::Ref<hoopkit::DST_Header> header;
    std::string path;
    std::string folderNow;
  };

 private:
  using Unreach = BrowserWindow::Unreach;
  // The folders one drop has walked, by device and inode, shared with its sub-scanners so
  // that links in a circle end.
  using Visited = std::set<std::pair<dev_t, ino_t>>;
  // The previews one drop's scanners have made, so that a folder renamed under them takes its
  // previews along.
  using Made = std::vector<rt::Ref<DST_Preview>>;
  using Turn = std::shared_ptr<BrowserWindow::ScanTurn>;

  FolderScanner(BrowserWindow* win, rt::Ref<rt::FolderItem> folder, bool subScan,
                std::shared_ptr<Visited> visited, std::shared_ptr<Made> made,
                std::shared_ptr<OpenFolder> parent, std::string nameInParent, Turn turn);
  void takeTurn();
  void scanFolderItself();
  void walkDrop(const std::vector<Entry>& entries);
  void walk(const std::vector<Entry>& entries);
  bool isWalked(const Entry& entry) const;
  void queueFolder(const Entry& entry, Turn turn = nullptr);
  // The folder is at `now` where it was at scanFolder: it and the previews made under it move.
  void follow(const std::string& now);
  // The entry at hand is rest's first; what follows it is read ahead.
  void fileAction(std::span<const Entry> rest);
  void readAhead(std::span<const Entry> rest);
  bool mayAdd(const Entry& entry) const;
  bool isSelfOrAncestor(const std::string& path) const;
  void WayYield();
  // Runs the job as runFileJob does on the reads thread of path's file system, the scanner's
  // turns marked as reading meanwhile.
  template <class F>
  auto fileJob(const std::string& path, F job);
  // Hands the previews found so far to the window when this scanner's turn has come.
  void handOver();
  // Hands over what was found and gives up the turn: this scanner finds no more designs.
  void leaveLine();
  static rt::Clock::Time now();

  std::shared_ptr<Visited> visited_;
  std::shared_ptr<Made> made_;
  // The folder this one was listed in, and its name there, for a folder found by a scan: it
  // is opened through its parent, which may have been renamed since.
  std::shared_ptr<OpenFolder> parent_;
  std::string nameInParent_;
  std::shared_ptr<OpenFolder> open_;
  // The items of a drop, in place of a folder's listing.
  std::vector<std::filesystem::path> items_;
  bool dropped_ = false;
  bool anyFile_ = false;
  bool stopped_ = false;
  Turn turn_;
  // A drop's: the place of each item in the line, kept for the folders among them.
  std::vector<Turn> itemTurns_;
  // What was listed and could not be read, by name, by why.
  std::map<Unreach, std::vector<std::string>> unreached_;
  // Headers read ahead of the walk, in its order, for the designs from the one at hand on; and
  // how many the next job reads.
  std::deque<HeaderRead> ahead_;
  std::size_t nextJob_ = 1;
};
