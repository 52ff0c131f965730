#include "app/BrowserAdding.h"

#include <sys/stat.h>

#include <QFileDialog>
#include <QObject>
#include <algorithm>
#include <optional>

#include "os/FileUri.h"
#include "previews/ApplicationServices.h"
#include "previews/FT_Embroidery.h"
#include "previews/FileJob.h"
#include "previews/FolderScanner.h"
#include "previews/Globals.h"
#include "previews/ThreadPoolManager.h"
#include "runtime/threads/Thread.h"
#include "runtime/ui/Application.h"

namespace {

// The most items an alert names; it tells how many more there were.
constexpr std::size_t kUnreachedShown = 20;

rt::Ref<rt::FolderItem> chooseForReal(QWidget* parent) {
  const QString folder = QFileDialog::getExistingDirectory(
      parent, "Please select a folder containing one or more DST files.");
  if (folder.isEmpty()) return nullptr;
  return rt::New<rt::FolderItem>(std::filesystem::path(folder.toStdString()));
}

BrowserAdding::FolderChooser& chooser() {
  static BrowserAdding::FolderChooser current = chooseForReal;
  return current;
}

std::optional<std::pair<dev_t, ino_t>> identity(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return std::pair(info.st_dev, info.st_ino);
}

}  // namespace

BrowserAdding::BrowserAdding(PreviewControl& grid)
    : grid_(grid), posts_(std::make_unique<QObject>()) {}

void BrowserAdding::setFolderChooser(FolderChooser chooserFunction) {
  chooser() = chooserFunction ? std::move(chooserFunction) : chooseForReal;
}

void BrowserAdding::PreviewControl1_Open() {
  grid_.AcceptFileDrop(FT_Embroidery::All);
}

// What comes in is only named here: a scanner of its own looks at it off the GUI thread, adds
// the design files at once and scans the folders (or the folders links lead to), in the order
// given.
void BrowserAdding::PreviewControl1_DropObject(const rt::Ref<rt::DragItem>& item, int) {
  std::vector<std::filesystem::path> paths;
  if (item->FolderItem()) {
    do {
      if (rt::Ref<rt::FolderItem> f = item->FolderItem()) paths.push_back(f->path());
    } while (item->NextItem());
  }
  add(std::move(paths));
}

// A file opened by name is shown whatever its name.
void BrowserAdding::EventBus_AppOpenDocument(const rt::Ref<rt::FolderItem>& f) {
  if (!f) return;
  add({f->path()}, true);
  previews::App().YieldToNextThread();
}

void BrowserAdding::OpenFolder(QWidget* parent) {
  if (rt::Ref<rt::FolderItem> chosen = chooser()(parent)) add({chosen->path()});
}

void BrowserAdding::add(std::vector<std::filesystem::path> paths, bool anyFile) {
  if (paths.empty()) return;
  // At once, not behind the folders being scanned: the designs go straight to the grid.
  ThreadPoolManager::RunNow(rt::New<FolderScanner>(this, std::move(paths), anyFile));
}

bool BrowserAdding::alreadyAdded(const rt::Ref<rt::FolderItem>& f) {
  return knownPath(f);
}

// The key is the file's URL, made without asking the file system: what is added is a file, never
// a folder, so its URL ends in its name.
bool BrowserAdding::knownPath(const rt::Ref<rt::FolderItem>& f) {
  const rt::String key(os::FileUri::fromPath(f->path().native()).value_or("file:///"));
  const bool newPath = addedPaths_.insert(key.toStdString()).second;
  if (newPath) Added_Files()->Value(key, nullptr);
  return !newPath;
}

bool BrowserAdding::alreadyAdded(const rt::Ref<rt::FolderItem>& f, std::pair<dev_t, ino_t> id) {
  const bool known = knownPath(f);
  const std::string path = f->path().native();
  const auto [entry, newFile] = addedFiles_.try_emplace(id, path);
  if (newFile) return known;
  if (entry->second != path) {
    // Whether the file is still where it was added too (a second name of it) is asked off the
    // GUI thread; the caller is a scanner, which sleeps meanwhile.
    const auto stillThere = runFileJob(FileJobs::Kind::reads, entry->second,
                                       [old = entry->second] { return identity(old); });
    if (stillThere != id) {
      // The file was renamed or moved since it was added: its tile follows it. A file whose
      // tile has left the grid meanwhile (moved away by a drag, removed) is added anew under
      // its new name, as any name not seen before is.
      if (!followRename(std::exchange(entry->second, path), f)) return known;
    }
  }
  return true;
}

// The list of the alert: each kind of failure under its heading, the paths in the order told,
// at most kUnreachedShown of them in all.
rt::String BrowserAdding::unreachedList(const std::vector<std::pair<std::string, Unreach>>& items) {
  static constexpr std::pair<Unreach, const char*> kHeadings[] = {
      {Unreach::missing, "These could not be found:\n"},
      {Unreach::denied, "You do not have permission to read these:\n"},
      {Unreach::lost, "These were found but could not be read (moved, removed or out of reach):\n"},
  };
  rt::String list;
  std::size_t shown = 0;
  for (const auto& [why, heading] : kHeadings) {
    bool headed = false;
    for (const auto& [path, itsWhy] : items) {
      if (itsWhy != why || shown == kUnreachedShown) continue;
      if (!headed) list += rt::String(list.empty() ? "" : "\n") + heading;
      headed = true;
      list += rt::isolated(rt::String(path)) + "\n";
      ++shown;
    }
  }
  if (items.size() > shown)
    list += "and " + rt::String(std::to_string(items.size() - shown)) + " more\n";
  return list;
}

// Reports that come while one alert waits to open, or is open, are told together in the next.
void BrowserAdding::Unreached(const std::string& path, const std::vector<std::string>& names,
                              Unreach why) {
  const bool posted = !unreached_.empty();
  if (names.empty()) unreached_.emplace_back(path, why);
  // A drop's items come with their own paths.
  for (const std::string& name : names)
    unreached_.emplace_back(path.empty() ? name : path + "/" + name, why);
  if (posted) return;
  QMetaObject::invokeMethod(
      posts_.get(),
      [this] {
        const rt::String list = unreachedList(std::exchange(unreached_, {}));
        rt::Application::guarded(
            [&] { Globals::Alert("Some designs could not be added.", list, nullptr); });
      },
      Qt::QueuedConnection);
}

bool BrowserAdding::followRename(const std::string& oldPath, const rt::Ref<rt::FolderItem>& f) {
  for (const rt::Ref<PreviewObject>& cell : grid_.canvas().objects) {
    rt::Ref<DST_Preview> p = cell->previewed().as<DST_Preview>();
    if (p && p->myFolderItem && p->myFolderItem->path().native() == oldPath) {
      p->myFolderItem = f;
      return true;
    }
  }
  return false;
}

rt::Ref<rt::Dictionary> BrowserAdding::Added_Files() {
  if (!mAdded_Files) mAdded_Files = rt::New<rt::Dictionary>();
  return mAdded_Files;
}

void BrowserAdding::Add_DST(const rt::Ref<DST_Preview>& p) {
  try {
    grid_.AddObject(p, true);
  } catch (...) {
    rt::rethrowIfUnwinding();
    // A preview the grid cannot take is left out; the others still show.
  }
}

void BrowserAdding::Add_DST(const rt::Ref<rt::Array<rt::Ref<DST_Preview>>>& previews) {
  try {
    std::vector<rt::Ref<PreviewableObject>> items;
    for (std::int64_t k = 0; k <= previews->Ubound(); ++k) items.emplace_back((*previews)[k]);
    grid_.AddObjects(items, true);
  } catch (...) {
    rt::rethrowIfUnwinding();
    // As for one preview: nothing of a failed hand-over reaches the caller.
  }
}
