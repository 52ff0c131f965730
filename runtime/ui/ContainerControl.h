#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

#include "runtime/core/Event.h"
#include "runtime/core/String.h"
#include "runtime/ui/Control.h"
#include "runtime/ui/DragItem.h"

class QDropEvent;
class QDragEnterEvent;

namespace rt {

// A control that holds other controls, placed in its own coordinates, and takes file drops of
// the types it accepts.
class ContainerControl : public Control {
 public:
  ContainerControl();

  // Places child at its current bounds inside this container and keeps it.
  void addControl(const Ref<Control>& child);

  // Accepts drops of files whose Type is one of the names (separated by ';'). A drag is judged
  // at once by its items' names, never by asking the file system on the GUI thread: a name of a
  // registered type is taken when that type is accepted; where folders are
  // (FolderItem::kFolderType), a name the drag ends with '/', or one with no file extension
  // ("Flowers", not "notes.txt"), is taken as a possible folder. A drag its names refuse where
  // folders are accepted is then looked at off the GUI thread, and taken from the answer on
  // when a folder is among its items ("Designs.old"). The receiver of DropObject looks at what
  // the items are.
  void AcceptFileDrop(const String& typeNames);

  void open() override;
  void close() override;

  // The widget calls these with Qt's events.
  void resized();
  void mouseEnter() { Event_MouseEnter(); }
  void mouseExit() { Event_MouseExit(); }
  // What a drag's names answer: taken, or refused with the items that only a look at the file
  // system could still take (where folders are accepted, a folder may bear any name).
  struct DragJudgement {
    bool taken = false;
    std::vector<std::filesystem::path> undecided;
  };
  DragJudgement judgeDrag(const QMimeData& data) const;
  bool acceptsDrag(const QMimeData& data) const { return judgeDrag(data).taken; }
  // Delivers the drop when its names take it, or a look found a folder among its items.
  void drop(QDropEvent& event, bool folderSeen = false);

  // Whether a look at a drag's items is still under way, on any control: one may be blocked
  // on a share that stopped answering, and the process must then end without waiting for it.
  static bool anyLookOut() noexcept;

  Event<void()> Resized;
  // The pointer came over the container (its children included) and left it.
  Event<void()> MouseEnter;
  Event<void()> MouseExit;
  Event<void(const Ref<DragItem>&, int)> DropObject;

 protected:
  virtual void Event_Resized() { Resized(); }
  virtual void Event_MouseEnter() { MouseEnter(); }
  virtual void Event_MouseExit() { MouseExit(); }
  virtual void Event_DropObject(const Ref<DragItem>& item, int action) { DropObject(item, action); }

 private:
  bool accepts(std::string_view typeName) const;

  std::vector<Ref<Control>> children_;
  std::vector<std::string> acceptedTypes_;
};

}  // namespace rt
