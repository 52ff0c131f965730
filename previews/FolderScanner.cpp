#include "previews/FolderScanner.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <deque>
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
// A read of a folder that has gone on this long has stopped answering: the folders after it in
// the line go ahead. A read waiting its turn behind other work is not counted.
constexpr rt::Clock::Time kStopsAnswering = std::chrono::seconds(3);
// How often the line is looked at while a turn in it waits on a read.
constexpr int kLineLookMs = 250;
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
  if (::fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
    entry.error = errno;
    return;
  }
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
  bool denied = false;       // its permissions keep it from being opened or listed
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
    listing.denied = errno == EACCES;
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
  listing.denied = !listing.readable;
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
  HeaderRead read{nullptr, listedPath, {}};
  if (folder) {
    read.folderNow = folder->pathNow();
    const std::string& now = read.folderNow;
    if (!now.empty()) read.path = (now == "/" ? now : now + "/") + name;
  }
  // The engine keeps a reference to the item it reads: one of the job's own.
  read.header = rt::New<hoopkit::DST_Header>(rt::New<rt::FolderItem>(read.path));
  return read;
}

rt::Clock::Time clockNow() {
  rt::Scheduler* scheduler = rt::Scheduler::currentOrNull();
  return scheduler ? scheduler->clock().now() : rt::Clock::steady().now();
}

bool stoppedAnswering(BrowserWindow::ScanTurn& turn, rt::Clock::Time at) {
  if (!turn.reading || !turn.reading->load()) return false;
  if (!turn.readingSeen) turn.readingSeen = at;
  return at - *turn.readingSeen >= kStopsAnswering;
}

void watchLine(BrowserWindow& window);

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
// one still walking hands over what it has found so far and keeps its place, and those after it
// wait, unless it has stopped answering. It goes a slice at a time, with a yield point after
// each, so a line held behind a slow folder is not one long piece of the GUI thread's work; what
// is left stays in the line for whoever looks next (the grid's handlers may yield too). Answers
// whether a turn waiting on a read holds up others; the line is then looked at again a little
// later.
bool handOverTurns(BrowserWindow& window) {
  std::deque<std::shared_ptr<BrowserWindow::ScanTurn>>& line = window.scanTurns;
  for (;;) {
    const rt::Clock::Time at = clockNow();
    std::shared_ptr<BrowserWindow::ScanTurn> giving;
    bool held = false;
    for (auto it = line.begin(); it != line.end();) {
      const std::shared_ptr<BrowserWindow::ScanTurn> turn = *it;
      if (!turn->found.empty()) {
        giving = turn;
        break;
      }
      if (turn->over) {
        it = line.erase(it);
      } else if (stoppedAnswering(*turn, at)) {
        ++it;
      } else {
        held = turn->reading && std::next(it) != line.end();
        break;
      }
    }
    if (!giving) {
      if (held) watchLine(window);
      return held;
    }
    const auto sliceEnd =
        giving->found.begin() + static_cast<std::ptrdiff_t>(std::min(giving->found.size(), kSlice));
    auto batch = rt::New<rt::Array<rt::Ref<DST_Preview>>>();
    for (auto p = giving->found.begin(); p != sliceEnd; ++p) batch->Append(std::move(*p));
    giving->found.erase(giving->found.begin(), sliceEnd);
    window.Add_DST(batch);
    rt::yieldPoint();
  }
}

// While a turn waiting on a read holds up others, a thread looks at the line now and then, so
// that those after one that stopped answering go ahead without waiting for it.
void watchLine(BrowserWindow& window) {
  if (window.scanTurns.size() < 2) return;
  if (window.lineWatch && window.lineWatch->State() != rt::Thread::NotRunning) return;
  BrowserWindow* w = &window;
  window.lineWatch = runInBackground([w] {
    do {
      rt::Scheduler::current().currentThread()->Sleep(kLineLookMs);
    } while (handOverTurns(*w));
  });
}

}  // namespace

FolderScanner::FolderScanner(BrowserWindow* win, rt::Ref<rt::FolderItem> folder, bool subScan)
    : FolderScanner(win, std::move(folder), subScan, std::make_shared<Visited>(),
                    std::make_shared<Made>(), nullptr, {}, nullptr) {}

// Each item's place in the line is kept now, on the GUI thread, in the order given: whichever
// of two drops is looked at first, the folders of the one that came first come first.
FolderScanner::FolderScanner(BrowserWindow* win, std::vector<std::filesystem::path> items,
                             bool anyFile)
    : visited_(std::make_shared<Visited>()),
      made_(std::make_shared<Made>()),
      items_(std::move(items)),
      dropped_(true),
      anyFile_(anyFile) {
  myWindow = win;
  if (!myWindow) return;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    itemTurns_.push_back(std::make_shared<BrowserWindow::ScanTurn>());
    myWindow->scanTurns.push_back(itemTurns_.back());
  }
}

FolderScanner::FolderScanner(BrowserWindow* win, rt::Ref<rt::FolderItem> folder, bool subScan,
                             std::shared_ptr<Visited> visited, std::shared_ptr<Made> made,
                             std::shared_ptr<OpenFolder> parent, std::string nameInParent,
                             Turn turn)
    : visited_(std::move(visited)),
      made_(std::move(made)),
      parent_(std::move(parent)),
      nameInParent_(std::move(nameInParent)),
      turn_(std::move(turn)) {
  if (!folder) return;
  scanFolder = std::move(folder);
  SubScan = subScan;
  myWindow = win;
  if (!turn_) takeTurn();
}

FolderScanner::~FolderScanner() {
  // A scanner that never finished (ended at quit) holds no one up, nor do the places a drop
  // kept for folders it did not come to.
  if (turn_) turn_->over = true;
  for (const Turn& turn : itemTurns_) {
    if (turn) turn->over = true;
  }
}

void FolderScanner::takeTurn() {
  if (!myWindow) return;
  turn_ = std::make_shared<BrowserWindow::ScanTurn>();
  myWindow->scanTurns.push_back(turn_);
}

template <class F>
auto FolderScanner::fileJob(const std::string& path, F job) {
  auto reading = std::make_shared<std::atomic<bool>>(false);
  std::vector<Turn> waiting;
  if (turn_) waiting.push_back(turn_);
  for (const Turn& turn : itemTurns_) {
    if (turn) waiting.push_back(turn);
  }
  for (const Turn& turn : waiting) {
    turn->reading = reading;
    turn->readingSeen.reset();
  }
  if (myWindow) watchLine(*myWindow);
  struct Done {
    std::vector<Turn>& turns;
    ~Done() {
      for (const Turn& turn : turns) {
        turn->reading = nullptr;
        turn->readingSeen.reset();
      }
    }
  } done{waiting};
  return runFileJob(FileJobs::Kind::reads, path, [reading, job = std::move(job)]() mutable {
    reading->store(true);
    return job();
  });
}

void FolderScanner::DoWork() {
  try {
    if (!myWindow) return;
    const ScopedCount scanning(Globals::ScannerThreadCount);
    if (dropped_) {
      walkDrop(fileJob(items_.empty() ? std::string() : items_.front().native(),
                       [items = items_] { return lookAt(items); }));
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
  Listing listing = fileJob(scanFolder->path().native(), [parent = parent_, name = nameInParent_,
                                                          path = scanFolder->path().native()] {
    return listFolder(parent, name, path);
  });
  if (listing.unreachable || listing.denied) {
    myWindow->Unreached(scanFolder->path().native(), {},
                        listing.denied ? Unreach::denied : Unreach::lost);
    return;
  }
  if (!listing.folder || !listing.readable || listing.entries.empty()) return;
  if (!visited_->insert({listing.device, listing.inode}).second) return;
  open_ = std::move(listing.folder);
  // A folder renamed before it was opened is walked where it is now.
  follow(listing.path);
  walk(listing.entries);
}

void FolderScanner::WorkCompleted() {
  for (const Turn& turn : std::exchange(itemTurns_, {})) {
    if (turn) turn->over = true;
  }
  leaveLine();
  if (!myWindow) return;
  const std::string where = scanFolder ? scanFolder->path().native() : std::string();
  for (auto& [why, names] : std::exchange(unreached_, {})) myWindow->Unreached(where, names, why);
}

void FolderScanner::handOver() {
  if (!myWindow) return;
  if (dropped_) {
    // A drop's designs wait for no folder.
    if (myItems->Ubound() >= 0)
      myWindow->Add_DST(std::exchange(myItems, rt::New<rt::Array<rt::Ref<DST_Preview>>>()));
    return;
  }
  if (!turn_) return;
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
  return clockNow();
}

void FolderScanner::fileAction(std::span<const Entry> rest) {
  const Entry& entry = rest.front();
  try {
    // An entry that went or cannot be read is passed over; one that went after the folder was
    // listed is told to the window.
    // A drop's items are told by their paths, a folder's entries by their names in it.
    const std::string& told = dropped_ ? entry.path : entry.name;
    if (entry.kind == Kind::unreachable) {
      // What the user named and is not there was never found; what a listing named went since.
      const bool missing = dropped_ && (entry.error == ENOENT || entry.error == ENOTDIR);
      unreached_[missing                 ? Unreach::missing
                 : entry.error == EACCES ? Unreach::denied
                                         : Unreach::lost]
          .push_back(told);
    } else if (entry.kind == Kind::file && !entry.readable &&
               (anyFile_ || isDesignName(entry.path))) {
      unreached_[Unreach::denied].push_back(told);
    } else if (mayAdd(entry)) {
      if (ahead_.empty()) readAhead(rest);
      HeaderRead read = std::move(ahead_.front());
      ahead_.pop_front();
      // The folder renamed since: the previews made before follow it.
      if (!entry.viaLink && open_) follow(read.folderNow);
      auto f = rt::New<rt::FolderItem>(std::filesystem::path(entry.path));
      if (myWindow->alreadyAdded(f, {entry.device, entry.inode})) {
        // Added before: its header was read for nothing.
      } else if (read.header->Error() == kUnopenedFile) {
        unreached_[Unreach::lost].push_back(told);
      } else {
        if (read.path != entry.path) f = rt::New<rt::FolderItem>(std::filesystem::path(read.path));
        myItems->Append(rt::New<DST_Preview>(f, read.header));
        made_->push_back((*myItems)[myItems->Ubound()]);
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
  const std::string path = wanted.front().path;
  std::vector<HeaderRead> reads = fileJob(
      path, [folder = open_, wanted = std::move(wanted)] { return readHeaders(folder, wanted); });
  for (HeaderRead& read : reads) ahead_.push_back(std::move(read));
}

void FolderScanner::queueFolder(const Entry& entry, Turn turn) {
  const bool throughParent = !entry.viaLink && open_;
  ThreadPoolManager::Queue(rt::Ref<FolderScanner>(
      new FolderScanner(myWindow, rt::New<rt::FolderItem>(std::filesystem::path(entry.path)),
                        SubScan, visited_, made_, throughParent ? open_ : nullptr,
                        throughParent ? entry.name : std::string(), std::move(turn))));
}

bool FolderScanner::isWalked(const Entry& entry) const {
  return entry.kind == Kind::folder && SubScan && (dropped_ || !isSelfOrAncestor(entry.path));
}

// The designs first, to the window as they are read; then each folder in the place it was given
// as the drop came in.
void FolderScanner::walkDrop(const std::vector<Entry>& entries) {
  std::vector<Entry> files;
  for (const Entry& entry : entries) {
    if (!isWalked(entry)) files.push_back(entry);
  }
  walk(files);
  handOver();
  for (std::size_t i = 0; i < entries.size() && i < itemTurns_.size(); ++i) {
    if (!isWalked(entries[i])) std::exchange(itemTurns_[i], nullptr)->over = true;
  }
  for (std::size_t i = 0; i < entries.size() && i < itemTurns_.size(); ++i) {
    if (Globals::StopThreads || !myWindow || stopped_) return;
    if (isWalked(entries[i])) queueFolder(entries[i], std::exchange(itemTurns_[i], nullptr));
  }
}

void FolderScanner::follow(const std::string& now) {
  const std::string was = scanFolder ? scanFolder->path().native() : std::string();
  if (now.empty() || was.empty() || now == was) return;
  const std::string under = was == "/" ? was : was + "/";
  for (rt::Ref<DST_Preview>& p : *made_) {
    const std::string& path = p->myFolderItem->path().native();
    if (path.starts_with(under))
      p->myFolderItem =
          rt::New<rt::FolderItem>(std::filesystem::path(now + path.substr(was.size())));
  }
  scanFolder = rt::New<rt::FolderItem>(std::filesystem::path(now));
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
    if (isWalked(entry))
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
