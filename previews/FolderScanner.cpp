#include "previews/FolderScanner.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <utility>

#include "previews/ApplicationServices.h"
#include "previews/FT_Embroidery.h"
#include "previews/FileJob.h"
#include "previews/Globals.h"
#include "previews/ScopedCount.h"
#include "previews/ThreadPoolManager.h"
#include "runtime/core/FileTypes.h"
#include "runtime/threads/Scheduler.h"
#include "runtime/threads/Thread.h"

namespace {

constexpr int kHandOversPerYield = 4;
constexpr int kPauseMs = 3;
// A long walk hands what it has found to the window at least this often, and in batches no
// larger than this, so the first tiles show while a big folder is still being read.
constexpr rt::Clock::Time kBatchPeriod = std::chrono::milliseconds(100);
constexpr std::int64_t kBatchItems = 500;
// The most previews handed to the window at once.
constexpr std::size_t kSlice = 100;
// One job reads the headers of the walk's next designs: one at first, twice as many each time
// after up to this many, and for no longer than this, so that a long walk costs few round trips
// through the render thread's queue while a short one reads little ahead.
constexpr std::size_t kHeadersPerJob = 16;
constexpr std::chrono::milliseconds kHeaderJobTime{5};
// The header's error for a file that did not open.
constexpr std::int32_t kUnopenedFile = 2;

using Entry = FolderScanner::Entry;
using Kind = FolderScanner::Entry::Kind;

std::string lastName(const std::string& path) {
  return std::filesystem::path(path).filename().native();
}

bool isDesignName(const std::string& path) {
  rt::Ref<rt::FileType> design = FT_Embroidery::TajimaDST();
  return design && rt::FileTypes::nameFor(lastName(path)) == design->Name();
}

Kind kindOf(const struct stat& info) {
  if (S_ISDIR(info.st_mode)) return Kind::folder;
  if (S_ISREG(info.st_mode)) return Kind::file;
  return Kind::other;
}

// What a folder's scan needs to know of an entry reached by a link: the link's target, as a
// What an entry is, by its status, and whether it may be read (a folder also searched); `name`
// is the entry's name in `folder`, or its path from the working folder (AT_FDCWD).
void describe(Entry& entry, const struct stat& info, int folder, const char* name) {
  entry.kind = kindOf(info);
  entry.device = info.st_dev;
  entry.inode = info.st_ino;
  const int mode = entry.kind == Kind::folder ? R_OK | X_OK : R_OK;
  entry.readable = ::faccessat(folder, name, mode, AT_EACCESS) == 0;
}

// path of no links, and what it is. A broken link or one in a circle is of no kind.
void followLink(const std::string& linkPath, Entry& entry) {
  entry.viaLink = true;
  entry.kind = Kind::other;
  char* target = ::realpath(linkPath.c_str(), nullptr);
  if (!target) return;
  entry.path = target;
  std::free(target);
  struct stat info {};
  if (::stat(entry.path.c_str(), &info) != 0) return;
  describe(entry, info, AT_FDCWD, entry.path.c_str());
}

// One look at an entry, named in `folder` as describe() takes it, a link followed.
void lookAtEntry(Entry& entry, int folder, const char* name) {
  struct stat info {};
  if (::fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) != 0) return;
  if (S_ISLNK(info.st_mode))
    followLink(entry.path, entry);
  else
    describe(entry, info, folder, name);
}

// One look at each item of a drop, on the job's thread.
std::vector<Entry> lookAt(const std::vector<std::filesystem::path>& items) {
  std::vector<Entry> entries;
  for (const std::filesystem::path& item : items) {
    // A withdrawn job ends at its next entry: nobody waits for the rest.
    if (rt::JobThread::shouldStop()) break;
    Entry& entry = entries.emplace_back();
    entry.name = item.filename().native();
    entry.path = item.native();
    lookAtEntry(entry, AT_FDCWD, entry.path.c_str());
  }
  return entries;
}

// What the job that opens and lists a folder answers.
struct Listing {
  std::shared_ptr<FolderScanner::OpenFolder> folder;  // null when it did not open
  bool unreachable = false;  // it did not open for another cause than what it is or its rights
  bool readable = false;
  dev_t device = 0;
  ino_t inode = 0;
  std::string path;  // where the folder is now
  std::vector<Entry> entries;
};

}  // namespace

struct FolderScanner::OpenFolder {
  explicit OpenFolder(int descriptor) : fd(descriptor) {}
  ~OpenFolder() { ::close(fd); }
  OpenFolder(const OpenFolder&) = delete;
  OpenFolder& operator=(const OpenFolder&) = delete;

  // The folder's path now, wherever it was moved to on its file system; empty once removed.
  std::string pathNow() const {
    char buffer[PATH_MAX];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = ::readlink(link.c_str(), buffer, sizeof buffer);
    if (n <= 0 || static_cast<std::size_t>(n) >= sizeof buffer || buffer[0] != '/') return {};
    std::string path(buffer, static_cast<std::size_t>(n));
    struct stat info {};
    // A removed folder's link says so in its text; a folder of that very name does not.
    if (path.ends_with(" (deleted)") && ::fstat(fd, &info) == 0 && info.st_nlink == 0) return {};
    return path;
  }

  const int fd;
};

namespace {

// Opens the folder (through its parent when it has one) and looks at each entry, on the job's
// thread. A link in the folder's own place is not followed: a scan is handed folders.
Listing listFolder(const std::shared_ptr<FolderScanner::OpenFolder>& parent,
                   const std::string& nameInParent, const std::string& path) {
  Listing listing;
  constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
  const int fd =
      parent ? ::openat(parent->fd, nameInParent.c_str(), kFlags) : ::open(path.c_str(), kFlags);
  if (fd < 0) {
    listing.unreachable = errno != ELOOP && errno != ENOTDIR && errno != EACCES;
    return listing;
  }
  listing.folder = std::make_shared<FolderScanner::OpenFolder>(fd);
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    listing.folder = nullptr;
    listing.unreachable = true;
    return listing;
  }
  listing.device = info.st_dev;
  listing.inode = info.st_ino;
  listing.readable = ::faccessat(fd, ".", R_OK | X_OK, AT_EACCESS) == 0;
  listing.path = listing.folder->pathNow();
  if (listing.path.empty()) listing.path = path;
  if (!listing.readable) return listing;

  std::vector<std::string> names;
  const int listed = ::dup(fd);
  if (DIR* dir = listed >= 0 ? ::fdopendir(listed) : nullptr) {
    while (const dirent* d = rt::JobThread::shouldStop() ? nullptr : ::readdir(dir)) {
      const std::string_view name = d->d_name;
      if (name != "." && name != "..") names.emplace_back(name);
    }
    ::closedir(dir);
  } else if (listed >= 0) {
    ::close(listed);
  }
  std::sort(names.begin(), names.end());

  const std::string prefix = listing.path == "/" ? "/" : listing.path + "/";
  for (std::string& name : names) {
    if (rt::JobThread::shouldStop()) break;
    Entry& entry = listing.entries.emplace_back();
    entry.path = prefix + name;
    entry.name = std::move(name);
    lookAtEntry(entry, fd, entry.name.c_str());
  }
  return listing;
}

using HeaderRead = FolderScanner::HeaderRead;

// The header of the design listed in folder (nullptr for a design reached otherwise), read
// where the design is now: the folder may have been renamed since it was listed.
HeaderRead readHeader(const std::shared_ptr<FolderScanner::OpenFolder>& folder,
                      const std::string& name, const std::string& listedPath) {
  HeaderRead read{nullptr, listedPath};
  if (folder) {
    const std::string now = folder->pathNow();
    if (!now.empty()) read.path = (now == "/" ? now : now + "/") + name;
  }
  // The engine keeps a reference to the item it reads: one of the job's own.
  read.header = rt::New<hoopkit::DST_Header>(rt::New<rt::FolderItem>(read.path));
  return read;
}

// A design whose header one job reads: its name in the scanner's open folder, or none.
struct WantedHeader {
  std::string name;
  std::string path;
  bool inFolder = false;
};

// The headers of the designs wanted, read in order on the job's thread: the first always, the
// others while the job has run less than kHeaderJobTime and has not been withdrawn, so a slow
// disk hands back what it has. Answers one read for each of the first designs.
std::vector<HeaderRead> readHeaders(const std::shared_ptr<FolderScanner::OpenFolder>& folder,
                                    const std::vector<WantedHeader>& wanted) {
  const auto start = std::chrono::steady_clock::now();
  std::vector<HeaderRead> reads;
  for (const WantedHeader& w : wanted) {
    if (!reads.empty() &&
        (rt::JobThread::shouldStop() || std::chrono::steady_clock::now() - start >= kHeaderJobTime))
      break;
    reads.push_back(readHeader(w.inFolder ? folder : nullptr, w.name, w.path));
  }
  return reads;
}

// Hands the window what the scanners at the front of its line have found, in the order the
// scanners were made: each one done leaves the line once all it found is handed over; the first
// one still walking hands over what it has found so far and keeps its place. It goes a slice at
// a time, with a yield point after each, so a line held behind a slow folder is not one long
// piece of the GUI thread's work; what is left stays at the front for whoever looks next (the
// grid's handlers may yield too).
void handOverTurns(BrowserWindow& window) {
  std::deque<std::shared_ptr<BrowserWindow::ScanTurn>>& line = window.scanTurns;
  while (!line.empty()) {
    const std::shared_ptr<BrowserWindow::ScanTurn> front = line.front();
    if (front->found.empty()) {
      if (!front->over) return;
      line.pop_front();
      continue;
    }
    const auto sliceEnd =
        front->found.begin() + static_cast<std::ptrdiff_t>(std::min(front->found.size(), kSlice));
    auto batch = rt::New<rt::Array<rt::Ref<DST_Preview>>>();
    for (auto p = front->found.begin(); p != sliceEnd; ++p) batch->Append(std::move(*p));
    front->found.erase(front->found.begin(), sliceEnd);
    window.Add_DST(batch);
    rt::yieldPoint();
  }
}

}  // namespace

FolderScanner::FolderScanner(BrowserWindow* win, rt::Ref<rt::FolderItem> folder, bool subScan)
    : FolderScanner(win, std::move(folder), subScan, std::make_shared<Visited>(), nullptr, {}) {}

FolderScanner::FolderScanner(BrowserWindow* win, std::vector<std::filesystem::path> items,
                             bool anyFile)
    : visited_(std::make_shared<Visited>()),
      items_(std::move(items)),
      dropped_(true),
      anyFile_(anyFile) {
  myWindow = win;
  takeTurn();
}

FolderScanner::FolderScanner(BrowserWindow* win, rt::Ref<rt::FolderItem> folder, bool subScan,
                             std::shared_ptr<Visited> visited, std::shared_ptr<OpenFolder> parent,
                             std::string nameInParent)
    : visited_(std::move(visited)),
      parent_(std::move(parent)),
      nameInParent_(std::move(nameInParent)) {
  if (!folder) return;
  scanFolder = std::move(folder);
  SubScan = subScan;
  myWindow = win;
  takeTurn();
}

FolderScanner::~FolderScanner() {
  // A scanner that never finished (ended at quit) holds no one up.
  if (turn_) turn_->over = true;
}

void FolderScanner::takeTurn() {
  if (!myWindow) return;
  turn_ = std::make_shared<BrowserWindow::ScanTurn>();
  myWindow->scanTurns.push_back(turn_);
}

void FolderScanner::DoWork() {
  try {
    if (!myWindow) return;
    const ScopedCount scanning(Globals::ScannerThreadCount);
    if (dropped_) {
      walk(runFileJob([items = items_] { return lookAt(items); }));
    } else {
      scanFolderItself();
    }
  } catch (...) {
    rt::rethrowIfUnwinding();
    // A folder that fails a query ends the walk; what was found is still handed over.
  }
}

void FolderScanner::scanFolderItself() {
  if (!scanFolder->Visible()) return;
  Listing listing =
      runFileJob([parent = parent_, name = nameInParent_, path = scanFolder->path().native()] {
        return listFolder(parent, name, path);
      });
  if (listing.unreachable) {
    myWindow->Unreached(scanFolder->path().native(), {});
    return;
  }
  if (!listing.folder || !listing.readable || listing.entries.empty()) return;
  if (!visited_->insert({listing.device, listing.inode}).second) return;
  open_ = std::move(listing.folder);
  // A folder renamed before it was opened is walked where it is now.
  if (listing.path != scanFolder->path().native())
    scanFolder = rt::New<rt::FolderItem>(std::filesystem::path(listing.path));
  walk(listing.entries);
}

void FolderScanner::WorkCompleted() {
  leaveLine();
  if (!unreached_.empty() && myWindow) {
    const std::string where = scanFolder ? scanFolder->path().native() : std::string();
    myWindow->Unreached(where, std::exchange(unreached_, {}));
  }
}

void FolderScanner::handOver() {
  if (!turn_ || !myWindow) return;
  for (std::int64_t k = 0; k <= myItems->Ubound(); ++k) turn_->found.push_back((*myItems)[k]);
  myItems->Redim(-1);
  // Only what the front of the line found goes; a turn whose scanner ended without finishing
  // (at quit) is passed.
  handOverTurns(*myWindow);
}

void FolderScanner::leaveLine() {
  handOver();
  if (turn_) turn_->over = true;
  if (myWindow) handOverTurns(*myWindow);
}

rt::Clock::Time FolderScanner::now() {
  rt::Scheduler* scheduler = rt::Scheduler::currentOrNull();
  return scheduler ? scheduler->clock().now() : rt::Clock::steady().now();
}

void FolderScanner::fileAction(std::span<const Entry> rest) {
  const Entry& entry = rest.front();
  try {
    // An entry that went or cannot be read is passed over; one that went after the folder was
    // listed is told to the window.
    // A drop's items are told by their paths, a folder's entries by their names in it.
    const std::string& told = dropped_ ? entry.path : entry.name;
    if (entry.kind == Kind::unreachable) {
      unreached_.push_back(told);
    } else if (mayAdd(entry)) {
      if (ahead_.empty()) readAhead(rest);
      HeaderRead read = std::move(ahead_.front());
      ahead_.pop_front();
      auto f = rt::New<rt::FolderItem>(std::filesystem::path(entry.path));
      if (myWindow->alreadyAdded(f, {entry.device, entry.inode})) {
        // Added before: its header was read for nothing.
      } else if (read.header->Error() == kUnopenedFile) {
        unreached_.push_back(told);
      } else {
        if (read.path != entry.path) f = rt::New<rt::FolderItem>(std::filesystem::path(read.path));
        myItems->Append(rt::New<DST_Preview>(f, read.header));
      }
    }
    WayYield();
  } catch (...) {
    rt::rethrowIfUnwinding();
    stopped_ = true;
  }
}

// Reads the headers of the next designs from rest's first on, in one job.
void FolderScanner::readAhead(std::span<const Entry> rest) {
  std::vector<WantedHeader> wanted;
  for (const Entry& e : rest) {
    if (wanted.size() == nextJob_) break;
    if (mayAdd(e)) wanted.push_back({e.name, e.path, !e.viaLink && open_});
  }
  nextJob_ = std::min(nextJob_ * 2, kHeadersPerJob);
  std::vector<HeaderRead> reads = runFileJob(
      [folder = open_, wanted = std::move(wanted)] { return readHeaders(folder, wanted); });
  for (HeaderRead& read : reads) ahead_.push_back(std::move(read));
}

void FolderScanner::queueFolder(const Entry& entry) {
  const bool throughParent = !entry.viaLink && open_;
  ThreadPoolManager::Queue(rt::Ref<FolderScanner>(new FolderScanner(
      myWindow, rt::New<rt::FolderItem>(std::filesystem::path(entry.path)), SubScan, visited_,
      throughParent ? open_ : nullptr, throughParent ? entry.name : std::string())));
}

// Whether the walk may add the entry as a design: a file it may read, named as a design (any file
// for an opened document).
bool FolderScanner::mayAdd(const Entry& entry) const {
  return entry.kind == Kind::file && entry.readable && (anyFile_ || isDesignName(entry.path));
}

void FolderScanner::walk(const std::vector<Entry>& entries) {
  // Past the last entry that may add a design, the walk only queues sub-folders: it leaves the
  // line there, so that their designs, and later folders', do not wait for the rest of it.
  std::size_t designsEnd = entries.size();
  while (designsEnd > 0 && !mayAdd(entries[designsEnd - 1])) --designsEnd;
  rt::Clock::Time batchStart = now();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const Entry& entry = entries[i];
    if (i == designsEnd) leaveLine();
    if (myItems->Ubound() + 1 >= kBatchItems || now() - batchStart >= kBatchPeriod) {
      handOver();
      batchStart = now();
    }
    if (Globals::StopThreads) return;
    WayYield();
    if (!myWindow || stopped_) return;
    if (entry.kind == Kind::folder && SubScan && (dropped_ || !isSelfOrAncestor(entry.path)))
      queueFolder(entry);
    else
      fileAction(std::span(entries).subspan(i));
    if (stopped_) return;
    rt::yieldPoint();
  }
}

// Paths compare byte for byte: names differing only in case are different folders here.
bool FolderScanner::isSelfOrAncestor(const std::string& path) const {
  const std::string& self = scanFolder->path().native();
  if (path == "/" || self == path) return true;
  return self.starts_with(path) && self.size() > path.size() && self[path.size()] == '/';
}

void FolderScanner::WayYield() {
  for (int i = 0; i < kHandOversPerYield; ++i) {
    previews::App().YieldToNextThread();
    rt::yieldPoint();
  }
  if (rt::Ref<rt::Thread> thread = previews::App().CurrentThread()) thread->Sleep(kPauseMs);
}
