#pragma once

#include <QByteArray>
#include <QRect>
#include <functional>
#include <vector>

#include "runtime/core/FolderItem.h"
#include "runtime/core/Object.h"
#include "runtime/graphics/Picture.h"

class QDrag;
class QMimeData;
class QWidget;

namespace rt {

// The items of a drag: files dropped on a control, or files and a picture dragged out of one.
// Each item has a rectangle (in the window's content coordinates) and may carry a file; the
// files travel as file URLs (text/uri-list), each byte of a name percent-encoded, so names in
// any encoding arrive unchanged, and as text (their paths quoted for a shell), for targets that
// take only text, such as a terminal.
class DragItem : public Object {
 public:
  // A new drag from window, its first item at the rectangle, shown with picture (may be nil).
  DragItem(QWidget* window, int left, int top, int width, int height, Ref<Picture> picture);
  // The items of a drop.
  explicit DragItem(const QMimeData& data);

  Ref<rt::Picture> Picture() const { return picture_; }
  void setPicture(Ref<rt::Picture> picture) { picture_ = std::move(picture); }
  // The file of the current item; nil when it carries none.
  Ref<rt::FolderItem> FolderItem() const;
  void setFolderItem(Ref<rt::FolderItem> file);
  // Appends an item and makes it the current one.
  void AddItem(int left, int top, int width, int height);
  // Moves to the next item of a drop; False after the last.
  bool NextItem();

  // What the drag hands over: the URLs of the items that carry a file, and their paths as text.
  QMimeData* mimeData() const;
  // Runs the drag until the user drops or cancels; answers when it has ended, with the action the
  // target took (Qt::IgnoreAction when none). The drag tells the target which action the user
  // means: a move, or a copy when Ctrl is held as the drag starts. A target may still be at its
  // work then: under X11 it asks for the files once the drop is over.
  Qt::DropAction Drag();
  // The actions a drag offers on the platform (Qt's platform name), the one meant among them:
  // both, with the one meant as the default, where the platform tells the target the default
  // (X11); the one meant alone on Wayland, whose drags carry no default, so that a target
  // picks it rather than its own first choice.
  static Qt::DropActions offered(Qt::DropAction meant, const QString& platform);

  // Runs a drag in place of Qt (tests replace it: a real drag needs a pointer), with the
  // actions offered and the one meant, and answers the action taken. The runner owns the drag;
  // Qt's exec takes it over, since a drop target may ask for the files after exec has returned.
  using Runner = std::function<Qt::DropAction(QDrag*, Qt::DropActions, Qt::DropAction)>;
  static void setRunner(Runner runner);

  // The files' URLs, one a line, made from their paths alone: a drag starts at once, whatever
  // the file system does (a share that does not answer holds up no window). A folder's URL
  // without its closing '/' names it all the same.
  static QByteArray uriList(const std::vector<Ref<rt::FolderItem>>& files);
  // The paths as a line of shell words, each quoted where it needs it, separated by spaces:
  // a terminal takes them as arguments, and a name with a line break does not run a command.
  static QByteArray shellWords(const std::vector<Ref<rt::FolderItem>>& files);

 private:
  struct Item {
    QRect rect;
    Ref<rt::FolderItem> file;
  };

  QWidget* window_ = nullptr;
  Ref<rt::Picture> picture_;
  std::vector<Item> items_;
  std::size_t current_ = 0;
};

}  // namespace rt
