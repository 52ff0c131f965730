#include "runtime/ui/ContainerControl.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <sstream>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

#include "runtime/core/FileTypes.h"
#include "runtime/core/Logging.h"

namespace rt {
namespace {

// The looks at drags' items whose thread has not ended. Never destroyed (it has no destructor to
// run), so a thread still blocked at the process's end finds it.
std::atomic<int> dragLooksOut{0};

// What a look's thread shares with the widget that asked. The thread holds it, so one blocked on
// a share that stopped answering still has it after the widget has gone; it touches nothing
// else of ours.
struct DragLook {
  std::mutex lock;
  QObject* receiver = nullptr;  // the widget; null once it has gone
};

class ContainerWidget : public QWidget {
 public:
  explicit ContainerWidget(ContainerControl& owner) : owner_(owner) {}
  ~ContainerWidget() override {
    if (!look_) return;
    const std::lock_guard lock(look_->lock);
    look_->receiver = nullptr;
  }

 protected:
  void resizeEvent(QResizeEvent*) override { owner_.resized(); }
  void enterEvent(QEnterEvent*) override { owner_.mouseEnter(); }
  void leaveEvent(QEvent*) override { owner_.mouseExit(); }
  void dragEnterEvent(QDragEnterEvent* e) override {
    beginDrag();
    if (!e->mimeData()) return;
    ContainerControl::DragJudgement judged = owner_.judgeDrag(*e->mimeData());
    // A drag looked at is let in all the same, since Qt hands the moves of a drag only to the
    // widget that took its entry; each move is refused until the look finds a folder.
    if (judged.taken || (!judged.undecided.empty() && lookAt(std::move(judged.undecided))))
      e->acceptProposedAction();
  }
  // Qt hands each position on with the answer given before; a drag looked at is answered by
  // the look. The line tells what the dragging side is told.
  void dragMoveEvent(QDragMoveEvent* e) override {
    if (looking_) {
      if (folderSeen_)
        e->acceptProposedAction();
      else
        e->ignore();
    }
    qCDebug(lcDrops, "drag at %d,%d: %s", e->position().toPoint().x(), e->position().toPoint().y(),
            e->isAccepted() ? "taken" : "refused");
  }
  void dragLeaveEvent(QDragLeaveEvent*) override { beginDrag(); }
  void dropEvent(QDropEvent* e) override {
    const bool folderSeen = folderSeen_;
    beginDrag();
    owner_.drop(*e, folderSeen);
  }

 private:
  // A drag came or went: an answer for an earlier one no longer applies.
  void beginDrag() {
    ++drag_;
    looking_ = false;
    folderSeen_ = false;
  }

  // Looks off the GUI thread whether any of the items is a folder, for the drag under way; the
  // answer comes back as a queued call. One look at a time: while one is out (blocked, maybe,
  // on a share that stopped answering), a new drag keeps what its names answer. False when no
  // look was started.
  bool lookAt(std::vector<std::filesystem::path> items) {
    if (look_) return false;
    auto look = std::make_shared<DragLook>();
    look->receiver = this;
    dragLooksOut.fetch_add(1);
    try {
      std::thread([look, items = std::move(items), drag = drag_] {
        const bool folder = std::ranges::any_of(items, &FolderItem::isFolder);
        {
          const std::lock_guard lock(look->lock);
          if (QObject* receiver = look->receiver) {
            QMetaObject::invokeMethod(
                receiver,
                [receiver, drag, folder] {
                  static_cast<ContainerWidget*>(receiver)->looked(drag, folder);
                },
                Qt::QueuedConnection);
          }
        }
        dragLooksOut.fetch_sub(1);
      }).detach();
    } catch (const std::system_error&) {
      dragLooksOut.fetch_sub(1);
      return false;  // no thread to be had: the names' answer stands
    }
    look_ = std::move(look);
    looking_ = true;
    return true;
  }

  void looked(unsigned drag, bool folder) {
    look_.reset();
    if (drag != drag_) return;  // that drag has gone, and its answer with it
    folderSeen_ = folder;
    qCDebug(lcDrops, "drag looked at: %s", folder ? "a folder among its items" : "no folder");
  }

  ContainerControl& owner_;
  std::shared_ptr<DragLook> look_;  // the look out, if any
  unsigned drag_ = 0;
  // For the drag under way: a look was started, and found a folder.
  bool looking_ = false;
  bool folderSeen_ = false;
};

// Whether the name ends in what a file's extension looks like: a '.' then one to four ASCII
// letters and digits, a letter among them (".txt", ".pes", ".mp4"). Such a name is taken for a
// file of its kind; any other ("Flowers", "Designs 2.0", "J. Smith") may name a folder.
bool hasFileExtension(const std::string& name) {
  const std::string extension = std::filesystem::path(name).extension().native();
  if (extension.size() < 2 || extension.size() > 5) return false;
  const auto isAsciiLetter = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  };
  const std::string_view letters = std::string_view(extension).substr(1);
  return std::ranges::all_of(letters,
                             [&](char c) { return isAsciiLetter(c) || (c >= '0' && c <= '9'); }) &&
         std::ranges::any_of(letters, isAsciiLetter);
}

// The action value of a drop: 0 default (move or copy as the target decides), 1 copy, 2 move.
int actionOf(Qt::DropAction action) {
  if (action == Qt::CopyAction) return 1;
  if (action == Qt::MoveAction) return 2;
  return 0;
}

}  // namespace

ContainerControl::ContainerControl() : Control(new ContainerWidget(*this)) {}

void ContainerControl::addControl(const Ref<Control>& child) {
  child->embedIn(widget());
  children_.push_back(child);
}

void ContainerControl::AcceptFileDrop(const String& typeNames) {
  std::istringstream names(typeNames.bytes());
  for (std::string name; std::getline(names, name, ';');) {
    if (!name.empty()) acceptedTypes_.push_back(name);
  }
  widget()->setAcceptDrops(!acceptedTypes_.empty());
}

bool ContainerControl::accepts(std::string_view typeName) const {
  return std::ranges::find(acceptedTypes_, typeName) != acceptedTypes_.end();
}

// Judged by the names: Qt wants the answer at once on the GUI thread, and asking the file system
// there would hold up the window for as long as a share that stopped answering takes. What the
// names leave open, the widget looks at off the GUI thread; what each dropped item really is,
// the receiver of the drop finds out off the GUI thread too.
ContainerControl::DragJudgement ContainerControl::judgeDrag(const QMimeData& data) const {
  const bool takesFolders = accepts(FolderItem::kFolderType);
  DragJudgement judged;
  DragItem item(data);
  if (!item.FolderItem()) return judged;
  do {
    const std::filesystem::path& path = item.FolderItem()->path();
    // The drag says it is a folder by a closing '/' (or it is the root).
    if (!path.has_filename() || !path.has_relative_path()) {
      if (takesFolders) return {true, {}};
      continue;
    }
    const std::string name = path.filename().native();
    const String type = FileTypes::nameFor(name);
    if (!type.empty() ? accepts(type.bytes()) : takesFolders && !hasFileExtension(name))
      return {true, {}};
    if (takesFolders) judged.undecided.push_back(path);
  } while (item.NextItem());
  return judged;
}

void ContainerControl::drop(QDropEvent& event, bool folderSeen) {
  if (!event.mimeData() || !(folderSeen || acceptsDrag(*event.mimeData()))) return;
  event.acceptProposedAction();
  Event_DropObject(New<DragItem>(*event.mimeData()), actionOf(event.dropAction()));
}

bool ContainerControl::anyLookOut() noexcept {
  return dragLooksOut.load() > 0;
}

void ContainerControl::open() {
  for (const auto& child : children_) child->open();
  Control::open();
}

void ContainerControl::close() {
  for (const auto& child : children_) child->close();
  Control::close();
}

void ContainerControl::resized() {
  if (isOpen()) Event_Resized();
}

}  // namespace rt
