#include "runtime/ui/ContainerControl.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string_view>

#include "runtime/core/FileTypes.h"
#include "runtime/core/Logging.h"

namespace rt {
namespace {

class ContainerWidget : public QWidget {
 public:
  explicit ContainerWidget(ContainerControl& owner) : owner_(owner) {}

 protected:
  void resizeEvent(QResizeEvent*) override { owner_.resized(); }
  void enterEvent(QEnterEvent*) override { owner_.mouseEnter(); }
  void leaveEvent(QEvent*) override { owner_.mouseExit(); }
  void dragEnterEvent(QDragEnterEvent* e) override {
    if (e->mimeData() && owner_.acceptsDrag(*e->mimeData())) e->acceptProposedAction();
  }
  // Qt hands each position on with the answer of the enter; the line tells what the dragging
  // side is told.
  void dragMoveEvent(QDragMoveEvent* e) override {
    qCDebug(lcDrops, "drag at %d,%d: %s", e->position().toPoint().x(), e->position().toPoint().y(),
            e->isAccepted() ? "taken" : "refused");
  }
  void dropEvent(QDropEvent* e) override { owner_.drop(*e); }

 private:
  ContainerControl& owner_;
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

// Judged by the names alone: Qt wants the answer at once on the GUI thread, and asking the
// file system there would hold up the window for as long as a share that stopped answering
// takes. What each item really is, the receiver of the drop finds out off the GUI thread.
bool ContainerControl::acceptsDrag(const QMimeData& data) const {
  const bool takesFolders = accepts(FolderItem::kFolderType);
  DragItem item(data);
  if (!item.FolderItem()) return false;
  do {
    const std::filesystem::path& path = item.FolderItem()->path();
    // The drag says it is a folder by a closing '/' (or it is the root).
    if (!path.has_filename() || !path.has_relative_path()) {
      if (takesFolders) return true;
      continue;
    }
    const std::string name = path.filename().native();
    const String type = FileTypes::nameFor(name);
    if (!type.empty() ? accepts(type.bytes()) : takesFolders && !hasFileExtension(name))
      return true;
  } while (item.NextItem());
  return false;
}

void ContainerControl::drop(QDropEvent& event) {
  if (!event.mimeData() || !acceptsDrag(*event.mimeData())) return;
  event.acceptProposedAction();
  Event_DropObject(New<DragItem>(*event.mimeData()), actionOf(event.dropAction()));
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
