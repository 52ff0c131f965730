#include <gtest/gtest.h>

#include <unistd.h>

#include <QCoreApplication>
#include <QFocusEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMimeData>
#include <QUrl>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include "runtime/core/FileType.h"
#include "runtime/ui/Application.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/ContainerControl.h"
#include "runtime/ui/DragItem.h"
#include "runtime/ui/ProgressWheel.h"
#include "runtime/ui/Window.h"

namespace {

int argc = 1;
char name[] = "runtime_ui_controls_test";
char* argv[] = {name, nullptr};

class Controls : public ::testing::Test {
 protected:
  rt::Application app{argc, argv};
};

TEST_F(Controls, LocksKeepEdgesWithTheParent) {
  auto window = rt::New<rt::Window>(300, 200);
  auto container = rt::New<rt::ContainerControl>();
  container->setBounds(0, 0, 300, 200);
  window->addControl(container);
  struct Case {
    bool l, t, r, b;
    QRect after;
  } cases[] = {
      {true, true, false, false, QRect(10, 20, 50, 40)},
      {true, true, true, true, QRect(10, 20, 150, 90)},
      {false, true, true, false, QRect(110, 20, 50, 40)},
      {true, false, false, true, QRect(10, 70, 50, 40)},
  };
  std::vector<rt::Ref<rt::Canvas>> canvases;
  for (const auto& c : cases) {
    canvases.push_back(rt::New<rt::Canvas>());
    canvases.back()->setBounds(10, 20, 50, 40);
    canvases.back()->setLocks(c.l, c.t, c.r, c.b);
    container->addControl(canvases.back());
  }
  // Resized before it shows, as a window lays itself out, and once more after.
  container->setBounds(0, 0, 350, 220);
  window->Show();
  container->setBounds(0, 0, 400, 250);
  for (std::size_t i = 0; i < canvases.size(); ++i)
    EXPECT_EQ(canvases[i]->widget()->geometry(), cases[i].after) << i;
}

TEST_F(Controls, AControlLockedToTheContentFillsItFromTheStart) {
  // Smaller than the test screen (a window opens no larger than its screen's room).
  auto window = rt::New<rt::Window>(600, 400);
  auto canvas = rt::New<rt::Canvas>();
  canvas->setBounds(-1, -1, 602, 402);
  canvas->setLocks(true, true, true, true);
  window->addControl(canvas);
  window->Show();
  EXPECT_EQ(canvas->widget()->geometry(), QRect(-1, -1, 602, 402));
  window->setSize(1000, 700);
  EXPECT_EQ(canvas->widget()->geometry(), QRect(-1, -1, 1002, 702));
}

TEST_F(Controls, AControlKeepsTheVisibilityItWasGivenBeforeItsWindow) {
  auto window = rt::New<rt::Window>(300, 200);
  const struct {
    const char* what;
    std::optional<bool> set;
    bool shown;
  } cases[] = {{"never set", std::nullopt, true}, {"hidden", false, false}, {"shown", true, true}};
  std::vector<rt::Ref<rt::Canvas>> canvases;
  for (const auto& c : cases) {
    canvases.push_back(rt::New<rt::Canvas>());
    if (c.set) canvases.back()->setVisible(*c.set);
    // Not embedded yet: shown, it would be a window of its own.
    EXPECT_FALSE(canvases.back()->widget()->isVisible()) << c.what;
    window->addControl(canvases.back());
  }
  window->Show();
  for (std::size_t i = 0; i < canvases.size(); ++i) {
    EXPECT_EQ(canvases[i]->Visible(), cases[i].shown) << cases[i].what;
    EXPECT_EQ(canvases[i]->widget()->isVisible(), cases[i].shown) << cases[i].what;
  }
  canvases[1]->setVisible(true);
  EXPECT_TRUE(canvases[1]->widget()->isVisible());
}

// A canvas draws no focus mark, so the focus coming and going asks for no paint of it.
TEST_F(Controls, TheFocusRepaintsNoCanvas) {
  auto window = rt::New<rt::Window>(300, 200);
  auto canvas = rt::New<rt::Canvas>();
  canvas->setBounds(0, 0, 300, 200);
  canvas->setAcceptFocus(true);
  int paints = 0;
  canvas->Paint.attach([&](rt::Graphics&) { ++paints; });
  window->addControl(canvas);
  window->Show();
  QCoreApplication::processEvents();
  paints = 0;
  for (const QEvent::Type type : {QEvent::FocusIn, QEvent::FocusOut}) {
    QFocusEvent focus(type, Qt::OtherFocusReason);
    QCoreApplication::sendEvent(canvas->widget(), &focus);
    QCoreApplication::processEvents();
  }
  EXPECT_EQ(paints, 0);
  canvas->Invalidate(false);
  QCoreApplication::processEvents();
  EXPECT_EQ(paints, 1) << "its own requests still paint it";
}

// A still wheel draws nothing over its parent; started and stopped it stays shown.
TEST_F(Controls, AProgressWheelDrawsOnlyWhileTurning) {
  auto window = rt::New<rt::Window>(100, 100);
  auto wheel = rt::New<rt::ProgressWheel>();
  wheel->setBounds(10, 10, 14, 14);
  window->addControl(wheel);
  window->Show();
  const auto colours = [&] {
    const QImage shot = window->content()->grab(QRect(10, 10, 14, 14)).toImage();
    std::set<QRgb> seen;
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 0; x < shot.width(); ++x) seen.insert(shot.pixel(x, y));
    return seen.size();
  };
  EXPECT_FALSE(wheel->Turning());
  EXPECT_EQ(colours(), 1u);
  wheel->setTurning(true);
  EXPECT_GT(colours(), 1u);
  wheel->setTurning(false);
  EXPECT_EQ(colours(), 1u);
  EXPECT_TRUE(wheel->widget()->isVisible());
  window->Close();
}

TEST_F(Controls, KeysArriveAsTheirCharacters) {
  const std::pair<int, std::string> cases[] = {
      {Qt::Key_Left, "\x1c"}, {Qt::Key_Right, "\x1d"},   {Qt::Key_Up, "\x1e"},
      {Qt::Key_Down, "\x1f"}, {Qt::Key_Backspace, "\b"}, {Qt::Key_Delete, "\x7f"},
      {Qt::Key_Return, "\r"},
  };
  for (const auto& [key, text] : cases) {
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
    EXPECT_EQ(rt::Canvas::keyText(e).bytes(), text) << key;
  }
  QKeyEvent a(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
  EXPECT_EQ(rt::Canvas::keyText(a).bytes(), "a");
}

// A drag is judged by its names alone, the answer Qt wants at once: the items lie in a folder
// that does not exist, so an answer that asked the file system would refuse every one of them.
TEST_F(Controls, DropsAreAcceptedByTheirNamesAlone) {
  auto type = rt::New<rt::FileType>();
  type->setName("Stitches");
  type->setExtensions("dst");
  const std::string missing = "file:///no-such-folder-" + std::to_string(::getpid());
  struct Case {
    const char* accepted;
    std::string uris;
    bool taken;
  };
  const Case cases[] = {
      {"Stitches;special/folder", missing + "/b%20c.DST", true},
      {"Stitches;special/folder", missing + "/Flowers", true},
      {"Stitches;special/folder", missing + "/notes.txt/", true},
      {"Stitches;special/folder", missing + "/Designs%202.0", true},
      {"Stitches;special/folder", missing + "/J.%20Smith", true},
      {"Stitches;special/folder", missing + "/notes.txt", false},
      {"Stitches;special/folder", missing + "/rose.PES\r\n" + missing + "/photo.jpeg", false},
      {"Stitches;special/folder", missing + "/a.txt\r\n" + missing + "/b.dst", true},
      {"Stitches;special/folder", "https://example.org/b.dst", false},
      {"Stitches;special/folder", "", false},
      {"Stitches", missing + "/Flowers", false},
      {"Stitches", missing + "/Flowers/", false},
      {"special/folder", missing + "/b.dst", false},
  };
  for (const Case& c : cases) {
    auto container = rt::New<rt::ContainerControl>();
    container->AcceptFileDrop(c.accepted);
    QMimeData data;
    data.setData("text/uri-list", QByteArray::fromStdString(c.uris));
    EXPECT_EQ(container->acceptsDrag(data), c.taken) << c.accepted << " " << c.uris;
  }
}

// What its names leave open is looked at off the GUI thread: a folder with a file-like name
// ("Designs.old") is refused at first and taken once the look has answered, while a file so
// named stays refused. A drop ahead of the answer goes by the names, and an answer that comes
// after its drag or its control has gone changes nothing.
TEST_F(Controls, AFolderNamedLikeAFileIsTakenOnceLookedAt) {
  namespace fs = std::filesystem;
  const fs::path place = fs::temp_directory_path() / ("looks-" + std::to_string(::getpid()));
  fs::create_directories(place / "Designs.old");
  std::ofstream(place / "notes.old") << "notes";
  const auto lookAnswered = [] {
    while (rt::ContainerControl::anyLookOut()) std::this_thread::yield();
    QCoreApplication::sendPostedEvents();  // the answer, queued before the look ended
  };
  struct Case {
    const char* name;
    bool folder;
  };
  for (const Case c : {Case{"Designs.old", true}, Case{"notes.old", false}}) {
    auto container = rt::New<rt::ContainerControl>();
    container->AcceptFileDrop("special/folder");
    int dropped = 0;
    container->DropObject.attach([&](const rt::Ref<rt::DragItem>&, int) { ++dropped; });
    QWidget* widget = container->widget();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString((place / c.name).native()))});
    const QPoint at(5, 5);
    const auto enter = [&] {
      QDragEnterEvent event(at, Qt::CopyAction, &data, Qt::LeftButton, {});
      QCoreApplication::sendEvent(widget, &event);
    };
    // Qt hands a move on with the answer of the entry, which was taken.
    const auto move = [&] {
      QDragMoveEvent event(at, Qt::CopyAction, &data, Qt::LeftButton, {});
      event.acceptProposedAction();
      QCoreApplication::sendEvent(widget, &event);
      return event.isAccepted();
    };
    const auto drop = [&] {
      QDropEvent event(at, Qt::CopyAction, &data, Qt::LeftButton, {});
      QCoreApplication::sendEvent(widget, &event);
      return event.isAccepted();
    };

    enter();
    EXPECT_FALSE(move()) << c.name << ": refused until the look answers";
    EXPECT_FALSE(drop()) << c.name << ": a drop ahead of the answer goes by the names";
    lookAnswered();

    enter();
    EXPECT_FALSE(move()) << c.name;
    lookAnswered();
    EXPECT_EQ(move(), c.folder) << c.name;
    EXPECT_EQ(drop(), c.folder) << c.name;
    EXPECT_EQ(dropped, c.folder ? 1 : 0) << c.name;

    enter();
    container = nullptr;  // the control goes with its look out
    lookAnswered();
  }
  fs::remove_all(place);
}

TEST_F(Controls, ADragCarriesItsFilesAsURIs) {
  auto drag = rt::New<rt::DragItem>(nullptr, 0, 0, 10, 10, nullptr);
  drag->setFolderItem(rt::New<rt::FolderItem>(std::filesystem::path("/tmp/a b#1.dst")));
  drag->AddItem(0, 0, 10, 10);
  drag->setFolderItem(rt::New<rt::FolderItem>(std::filesystem::path("/tmp/\xff.dst")));
  std::unique_ptr<QMimeData> data(drag->mimeData());
  EXPECT_EQ(data->data("text/uri-list"), "file:///tmp/a%20b%231.dst\r\nfile:///tmp/%FF.dst\r\n");
  rt::DragItem back(*data);
  EXPECT_EQ(back.FolderItem()->path(), "/tmp/a b#1.dst");
  ASSERT_TRUE(back.NextItem());
  EXPECT_EQ(back.FolderItem()->path(), "/tmp/\xff.dst");
  EXPECT_FALSE(back.NextItem());
}

// A drag's URIs are made from the paths alone, so a drag out starts at once whatever the file
// system does (a share that does not answer would hold up the window): even a folder at a path
// is named without asking, by its URI without the closing '/'.
TEST_F(Controls, ADragNamesItsFilesWithoutAskingTheFileSystem) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("drag-" + std::to_string(::getpid()) + ".dst");
  std::filesystem::create_directories(folder);
  auto drag = rt::New<rt::DragItem>(nullptr, 0, 0, 10, 10, nullptr);
  drag->setFolderItem(rt::New<rt::FolderItem>(folder));
  std::unique_ptr<QMimeData> data(drag->mimeData());
  EXPECT_EQ(data->data("text/uri-list").toStdString(), "file://" + folder.native() + "\r\n");
  std::filesystem::remove(folder);
}

}  // namespace
