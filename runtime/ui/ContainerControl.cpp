#include "runtime/ui/ContainerControl.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <algorithm>
#include <sstream>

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

bool ContainerControl::acceptsDrag(const QMimeData& data) const {
  DragItem item(data);
  do {
    auto file = item.FolderItem();
    if (file && std::ranges::find(acceptedTypes_, file->Type().bytes()) != acceptedTypes_.end())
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
