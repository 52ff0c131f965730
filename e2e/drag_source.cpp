// A small Qt drag source that does what a file manager does when its files are dragged: pressed
// with the first button, it drags the paths given as file URLs (text/uri-list), offering a copy,
// and never looks at the files. It writes "ready" once shown and "ended" when a drag is over.
// The window, titled by its first argument, is 200 pixels square at the given place, filled
// with cyan.
// usage: drag_source <title> <x> <y> <path>...
#include <QApplication>
#include <QDrag>
#include <QFile>
#include <QMimeData>
#include <QMouseEvent>
#include <QPalette>
#include <QUrl>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

namespace {

class Source final : public QWidget {
 public:
  explicit Source(QList<QUrl> urls) : urls_(std::move(urls)) {}

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return;
    auto* drag = new QDrag(this);
    auto* data = new QMimeData;
    data->setUrls(urls_);
    drag->setMimeData(data);
    drag->exec(Qt::CopyAction);
    std::puts("ended");
    std::fflush(stdout);
  }

 private:
  QList<QUrl> urls_;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 5) return 2;
  QList<QUrl> urls;
  for (int i = 4; i < argc; ++i) urls << QUrl::fromLocalFile(QFile::decodeName(argv[i]));
  Source source(urls);
  source.setWindowTitle(QString::fromLocal8Bit(argv[1]));
  QPalette palette = source.palette();
  palette.setColor(QPalette::Window, QColor(0, 255, 255));
  source.setPalette(palette);
  source.setAutoFillBackground(true);
  source.setGeometry(std::atoi(argv[2]), std::atoi(argv[3]), 200, 200);
  source.show();
  std::puts("ready");
  std::fflush(stdout);
  return app.exec();
}
