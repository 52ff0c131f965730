// A small Qt drop target that does with dropped files what a file manager does: it takes the
// action the drag proposes, copies or moves each local file into its folder, and writes one line
// per event to its standard output: "over" for each position the drag reports, then "copy" or
// "move" and the dropped paths, one a line, then "dropped". It reads the data only on the drop,
// as file managers do, so a source that stops serving it when its drag call returns hands over
// nothing. The window, titled by its first argument, is 300 pixels square at the given place,
// filled with magenta, so that a screenshot finds it where a compositor placed it; with
// "maximized" after them, it fills the desktop instead.
// usage: drop_target <title> <folder> <x> <y> [maximized]
#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QPalette>
#include <QUrl>
#include <QWidget>
#include <cstdio>

namespace {

void say(const QByteArray& line) {
  std::fwrite(line.constData(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

class Target final : public QWidget {
 public:
  explicit Target(QString folder) : folder_(std::move(folder)) { setAcceptDrops(true); }

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override {
    if (event->mimeData()->hasFormat("text/uri-list")) event->acceptProposedAction();
  }
  void dragMoveEvent(QDragMoveEvent* event) override {
    event->acceptProposedAction();
    say("over");
  }
  void dropEvent(QDropEvent* event) override {
    const bool move = event->proposedAction() == Qt::MoveAction;
    say(move ? "move" : "copy");
    for (const QUrl& url : event->mimeData()->urls()) {
      if (!url.isLocalFile()) continue;
      const QString path = url.toLocalFile();
      say(QFile::encodeName(path));
      const QString to = QDir(folder_).filePath(QFileInfo(path).fileName());
      if (move ? !QFile::rename(path, to) : !QFile::copy(path, to)) say("failed");
    }
    event->acceptProposedAction();
    say("dropped");
  }

 private:
  QString folder_;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 5 && argc != 6) return 2;
  Target target(QFile::decodeName(argv[2]));
  target.setWindowTitle(QString::fromLocal8Bit(argv[1]));
  QPalette palette = target.palette();
  palette.setColor(QPalette::Window, QColor(255, 0, 255));
  target.setPalette(palette);
  target.setAutoFillBackground(true);
  target.setGeometry(std::atoi(argv[3]), std::atoi(argv[4]), 300, 300);
  if (argc == 6 && QByteArray(argv[5]) == "maximized")
    target.showMaximized();
  else
    target.show();
  say("ready");
  return app.exec();
}
