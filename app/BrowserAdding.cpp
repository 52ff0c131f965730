#include "app/BrowserAdding.h"

#include <sys/stat.h>

#include <QFileDialog>
#include <optional>

#include "previews/ApplicationServices.h"
#include "previews/FT_Embroidery.h"
#include "previews/FolderScanner.h"
#include "previews/ThreadPoolManager.h"
#include "runtime/threads/Thread.h"
#include "runtime/ui/BusyCursor.h"

namespace {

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

bool isDesignFile(const rt::FolderItem& f) {
  return f.Type() == FT_Embroidery::TajimaDST()->Name();
}

// The folder an item stands for: itself, or the folder a link leads to; nil for anything else.
rt::Ref<rt::FolderItem> folderBehind(const rt::Ref<rt::FolderItem>& f) {
  if (f->Directory()) return f;
  if (!f->Alias()) return nullptr;
  rt::Ref<rt::FolderItem> target =
      rt::GetFolderItem(f->ShellPath(), rt::FolderItem::PathMode::Shell);
  return target && target->Directory() ? target : nullptr;
}

std::optional<std::pair<dev_t, ino_t>> identity(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return std::pair(info.st_dev, info.st_ino);
}

}  // namespace

void BrowserAdding::setFolderChooser(FolderChooser chooserFunction) {
  chooser() = chooserFunction ? std::move(chooserFunction) : chooseForReal;
}

void BrowserAdding::PreviewControl1_Open() {
  grid_.AcceptFileDrop(FT_Embroidery::All);
}

void BrowserAdding::PreviewControl1_DropObject(const rt::Ref<rt::DragItem>& item, int) {
  rt::BusyCursorOff busyOff;
  auto previews = rt::New<rt::Array<rt::Ref<DST_Preview>>>();
  if (item->FolderItem()) {
    do {
      rt::Ref<rt::FolderItem> f = item->FolderItem();
      if (!f) continue;
      if (isDesignFile(*f)) {
        if (!alreadyAdded(f)) previews->Append(rt::New<DST_Preview>(f));
      } else if (rt::Ref<rt::FolderItem> folder = folderBehind(f)) {
        scan(folder);
      }
    } while (item->NextItem());
  }
  if (previews->Ubound() >= 0) Add_DST(previews);
}

void BrowserAdding::EventBus_AppOpenDocument(const rt::Ref<rt::FolderItem>& f) {
  if (!f) return;
  if (rt::Ref<rt::FolderItem> folder = folderBehind(f)) {
    scan(folder);
  } else if (!alreadyAdded(f)) {
    Add_DST(rt::New<DST_Preview>(f));
  }
  previews::App().YieldToNextThread();
}

void BrowserAdding::OpenFolder(QWidget* parent) {
  rt::Ref<rt::FolderItem> chosen = chooser()(parent);
  if (rt::Ref<rt::FolderItem> folder = chosen ? folderBehind(chosen) : nullptr) scan(folder);
}

void BrowserAdding::scan(const rt::Ref<rt::FolderItem>& folder) {
  ThreadPoolManager::Queue(rt::New<FolderScanner>(this, folder, true));
}

bool BrowserAdding::alreadyAdded(const rt::Ref<rt::FolderItem>& f) {
  rt::BusyCursorOff busyOff;
  const rt::String key = f->URLPath();
  const bool newPath = addedPaths_.insert(key.toStdString()).second;
  if (newPath) Added_Files()->Value(key, nullptr);
  const std::string path = f->path().native();
  const auto id = identity(path);
  if (!id) return !newPath;
  const auto [entry, newFile] = addedFiles_.try_emplace(*id, path);
  if (newFile) return !newPath;
  if (entry->second != path && identity(entry->second) != id) {
    // The file was renamed or moved since it was added: its tile follows it.
    followRename(std::exchange(entry->second, path), f);
  }
  return true;
}

void BrowserAdding::followRename(const std::string& oldPath, const rt::Ref<rt::FolderItem>& f) {
  for (const rt::Ref<PreviewObject>& cell : grid_.canvas().objects) {
    rt::Ref<DST_Preview> p = cell->previewed().as<DST_Preview>();
    if (p && p->myFolderItem && p->myFolderItem->path().native() == oldPath) {
      p->myFolderItem = f;
      return;
    }
  }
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
