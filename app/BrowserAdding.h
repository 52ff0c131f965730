#pragma once

#include <sys/types.h>

#include <QObject>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "grid/PreviewControl.h"
#include "previews/BrowserWindow.h"
#include "runtime/core/Dictionary.h"
#include "runtime/core/FolderItem.h"
#include "runtime/ui/DragItem.h"

class QWidget;

// How design files reach the browser's grid: drops, the documents the desktop opens and the
// folder chooser. Each file is added once for as long as the window lives. What comes in is
// handed at once to a scanner of its own (see FolderScanner), which looks at the files and
// searches the folders off the GUI thread, and records and hands over through this object.
class BrowserAdding : public BrowserWindow {
 public:
  explicit BrowserAdding(PreviewControl& grid);
  virtual ~BrowserAdding() = default;
  BrowserAdding(const BrowserAdding&) = delete;
  BrowserAdding& operator=(const BrowserAdding&) = delete;

  // The grid opened: it takes drops of design files and folders.
  void PreviewControl1_Open();
  void PreviewControl1_DropObject(const rt::Ref<rt::DragItem>& item, int action);
  void EventBus_AppOpenDocument(const rt::Ref<rt::FolderItem>& f);
  // Asks for a folder within parent and searches it.
  void OpenFolder(QWidget* parent);

  // A file is known by its path and by its identity on disk, so that one reached through a
  // link, or renamed since it was added, is not added twice; the tile of a renamed file
  // takes its new name.
  bool alreadyAdded(const rt::Ref<rt::FolderItem>& f) override;
  bool alreadyAdded(const rt::Ref<rt::FolderItem>& f, std::pair<dev_t, ino_t> id) override;
  // Tells, in an alert, what a scan could not find or read, each kind under its own heading.
  void Unreached(const std::string& path, const std::vector<std::string>& names,
                 Unreach why) override;
  rt::Ref<rt::Dictionary> Added_Files() override;
  void Add_DST(const rt::Ref<DST_Preview>& p);
  void Add_DST(const rt::Ref<rt::Array<rt::Ref<DST_Preview>>>& previews) override;

  // Chooses a folder within parent; nil when cancelled. Tests put a script in its place.
  using FolderChooser = std::function<rt::Ref<rt::FolderItem>(QWidget* parent)>;
  static void setFolderChooser(FolderChooser chooser);

 private:
  // Hands the files and folders to a scanner that starts now; with anyFile, a file is added
  // whatever its name.
  void add(std::vector<std::filesystem::path> paths, bool anyFile = false);
  // Whether the path was added before; records it.
  bool knownPath(const rt::Ref<rt::FolderItem>& f);
  // Whether a tile showed the file at oldPath; it now shows f.
  bool followRename(const std::string& oldPath, const rt::Ref<rt::FolderItem>& f);
  static rt::String unreachedList(const std::vector<std::pair<std::string, Unreach>>& items);

  PreviewControl& grid_;
  // The alerts are posted to the event loop through it; they go with this object.
  std::unique_ptr<QObject> posts_;
  // What scans could not find or read and no alert has told yet, as paths, with why.
  std::vector<std::pair<std::string, Unreach>> unreached_;
  rt::Ref<rt::Dictionary> mAdded_Files;
  // The same keys compared byte for byte: file names differ by case on this system.
  std::unordered_set<std::string> addedPaths_;
  // Device and inode of each added file, with the path it was last added under.
  std::map<std::pair<dev_t, ino_t>, std::string> addedFiles_;
};
