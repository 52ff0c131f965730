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
// any encoding arrive unchanged.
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

  // What the drag hands over: the URLs of the items that carry a file.
  QMimeData* mimeData() const;
  // Runs the drag until the user drops or cancels; answers when it has ended.
  void Drag();

  // Runs a drag in place of Qt (tests replace it: a real drag needs a pointer). The runner owns
  // the drag; Qt's exec takes it over, since a drop target may ask for the files after exec
  // has returned.
  using Runner = std::function<void(QDrag*)>;
  static void setRunner(Runner runner);

  static QByteArray uriList(const std::vector<Ref<rt::FolderItem>>& files);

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
