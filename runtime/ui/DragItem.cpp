#include "runtime/ui/DragItem.h"

#include <QCursor>
#include <QDrag>
#include <QGuiApplication>
#include <QMimeData>
#include <QPixmap>
#include <QUrl>
#include <QWidget>
#include <string_view>

#include "runtime/ui/Keyboard.h"

namespace rt {
namespace {

DragItem::Runner& runner() {
  static DragItem::Runner run = [](QDrag* drag, Qt::DropActions offered, Qt::DropAction meant) {
    return drag->exec(offered, meant);
  };
  return run;
}

Ref<FolderItem> localFile(const QUrl& url) {
  if (!url.isLocalFile()) return nullptr;
  // The encoded path keeps bytes that are no UTF-8; a QString would lose them.
  const QByteArray path = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
  return New<FolderItem>(std::filesystem::path(path.toStdString()).lexically_normal());
}

}  // namespace

DragItem::DragItem(QWidget* window, int left, int top, int width, int height,
                   Ref<rt::Picture> picture)
    : window_(window), picture_(std::move(picture)) {
  items_.push_back({QRect(left, top, width, height), nullptr});
}

DragItem::DragItem(const QMimeData& data) {
  for (const QUrl& url : data.urls()) {
    if (auto file = localFile(url)) items_.push_back({QRect(), file});
  }
}

Ref<FolderItem> DragItem::FolderItem() const {
  return current_ < items_.size() ? items_[current_].file : nullptr;
}

void DragItem::setFolderItem(Ref<rt::FolderItem> file) {
  if (current_ < items_.size()) items_[current_].file = std::move(file);
}

void DragItem::AddItem(int left, int top, int width, int height) {
  items_.push_back({QRect(left, top, width, height), nullptr});
  current_ = items_.size() - 1;
}

bool DragItem::NextItem() {
  if (current_ + 1 >= items_.size()) return false;
  ++current_;
  return true;
}

QByteArray DragItem::uriList(const std::vector<Ref<rt::FolderItem>>& files) {
  QByteArray list;
  for (const auto& file : files) {
    list += QByteArray::fromStdString(rt::FolderItem::urlPath(file->path(), false));
    list += "\r\n";
  }
  return list;
}

QByteArray DragItem::shellWords(const std::vector<Ref<rt::FolderItem>>& files) {
  static constexpr std::string_view kPlain =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_./@%+=:,-";
  QByteArray words;
  for (const auto& file : files) {
    const std::string& path = file->path().native();
    if (!words.isEmpty()) words += ' ';
    if (!path.empty() && path.find_first_not_of(kPlain) == std::string::npos) {
      words += QByteArray::fromStdString(path);
      continue;
    }
    // Within single quotes a shell takes every byte as it stands but the quote itself.
    words += '\'';
    for (char c : path) {
      if (c == '\'')
        words += "'\\''";
      else
        words += c;
    }
    words += '\'';
  }
  return words;
}

QMimeData* DragItem::mimeData() const {
  std::vector<Ref<rt::FolderItem>> files;
  for (const Item& item : items_) {
    if (item.file) files.push_back(item.file);
  }
  auto* data = new QMimeData;
  if (files.empty()) return data;
  data->setData("text/uri-list", uriList(files));
  // Plain text is in the system's bytes; the UTF-8 form only when the names are UTF-8.
  const QByteArray words = shellWords(files);
  data->setData("text/plain", words);
  if (words.isValidUtf8()) data->setData("text/plain;charset=utf-8", words);
  return data;
}

Qt::DropAction DragItem::Drag() {
  // On the heap and handed to Qt: under X11 a drop target asks for the data once the drop is
  // over, after exec has returned, and Qt answers from the drag object until it deletes it.
  auto* drag = new QDrag(window_);
  drag->setMimeData(mimeData());
  if (picture_) {
    // The picture is in the screen's device pixels; it shows at the size of the item.
    QPixmap pixmap = QPixmap::fromImage(picture_->toImage());
    if (window_) pixmap.setDevicePixelRatio(window_->devicePixelRatioF());
    drag->setPixmap(pixmap);
    if (window_ && !items_.empty()) {
      // The picture starts where the item lies, under the pointer as it was grabbed.
      const QPoint grab = window_->mapFromGlobal(QCursor::pos()) - items_.front().rect.topLeft();
      drag->setHotSpot(grab);
    }
  }
  // Decided once, as the drag starts: the modifiers the pointer's last event carried.
  const Qt::DropAction meant = Keyboard::CommandKey() ? Qt::CopyAction : Qt::MoveAction;
  return runner()(drag, offered(meant, QGuiApplication::platformName()), meant);
}

Qt::DropActions DragItem::offered(Qt::DropAction meant, const QString& platform) {
  if (platform.startsWith(QLatin1String("wayland"))) return meant;
  return Qt::CopyAction | Qt::MoveAction;
}

void DragItem::setRunner(Runner run) {
  runner() = std::move(run);
}

}  // namespace rt
