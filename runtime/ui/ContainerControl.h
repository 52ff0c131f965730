#pragma once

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
  // by its items' names alone, never by asking the file system: a name of a registered type is
  // taken when that type is accepted; where folders are (FolderItem::kFolderType), a name the
  // drag ends with '/', or one with no file extension ("Flowers", not "notes.txt"), is taken as
  // a possible folder. The receiver of DropObject looks at what the items are.
  void AcceptFileDrop(const String& typeNames);

  void open() override;
  void close() override;

  // The widget calls these with Qt's events.
  void resized();
  void mouseEnter() { Event_MouseEnter(); }
  void mouseExit() { Event_MouseExit(); }
  bool acceptsDrag(const QMimeData& data) const;
  void drop(QDropEvent& event);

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
