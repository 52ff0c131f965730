#include "GridFixture.h"

#include <QDrag>
#include <QKeyEvent>
#include <QMimeData>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "grid/Badge.h"
#include "runtime/ui/DragItem.h"

namespace gridtest {
namespace {

// A design item: it carries its file in a drag.
class DesignItem : public FakeItem {
 public:
  explicit DesignItem(rt::Ref<rt::FolderItem> file) : file(std::move(file)) {}
  std::optional<rt::Ref<rt::FolderItem>> designFile() override { return file; }
  rt::Ref<rt::FolderItem> file;
};

struct Dragged {
  QByteArray uris;
  QImage picture;
  QByteArray text;
  Qt::DropActions offered;
  Qt::DropAction meant = Qt::IgnoreAction;
};

class DragOut : public GridFixture {
 protected:
  DragOut() {
    rt::DragItem::setRunner([this](QDrag* drag, Qt::DropActions offered, Qt::DropAction meant) {
      const QMimeData& data = *drag->mimeData();
      drags.push_back({data.data("text/uri-list"), drag->pixmap().toImage(),
                       data.data("text/plain"), offered, meant});
      utf8Text.push_back(data.data("text/plain;charset=utf-8"));
      delete drag;
      return taken;
    });
    // As the main window does: a press on a tile starts no band.
    grid->ObjectClicked.attach(
        [](const rt::Ref<PreviewableObject>& item) { return !item.isNil(); });
  }
  ~DragOut() override {
    rt::DragItem::setRunner([](QDrag* drag, Qt::DropActions, Qt::DropAction) {
      delete drag;
      return Qt::IgnoreAction;
    });
  }

  rt::Ref<DesignItem> design(const std::string& name, bool rendered = true) {
    return designAt(std::filesystem::path("/tmp") / name, rendered);
  }
  rt::Ref<DesignItem> designAt(const std::filesystem::path& path, bool rendered = true) {
    auto item = rt::New<DesignItem>(rt::New<rt::FolderItem>(path));
    if (rendered) item->update(176, 176);
    grid->AddObject(item, false);
    return item;
  }
  void dragFrom(int tile, int dx = 6) {
    paint();
    const QPoint c = centreOf(tile);
    press(c.x(), c.y(), Qt::ControlModifier);
    move(c.x() + dx, c.y());
    release(c.x() + dx, c.y());
  }

  std::vector<Dragged> drags;
  std::vector<QByteArray> utf8Text;
  // What the drop target answers it did.
  Qt::DropAction taken = Qt::IgnoreAction;
};

TEST_F(DragOut, OneTileCarriesItsFileAndItsOwnPicture) {
  design("plain.dst");
  dragFrom(0);
  ASSERT_EQ(drags.size(), 1u);
  EXPECT_EQ(drags[0].uris, "file:///tmp/plain.dst\r\n");
  EXPECT_EQ(drags[0].picture.size(), QSize(176, 176));
  EXPECT_EQ(drags[0].text, "/tmp/plain.dst");
}

// The drag offers both actions and tells the target the one meant, from the modifiers as the
// drag starts: Ctrl pressed between the press and the start still makes a copy of the same drag.
TEST_F(DragOut, TheActionMeantIsAMoveOrWithCtrlACopy) {
  struct Case {
    Qt::KeyboardModifiers atPress, keyBetween, atStart;
    Qt::DropAction meant;
  } const cases[] = {
      {{}, {}, {}, Qt::MoveAction},
      {Qt::ControlModifier, {}, Qt::ControlModifier, Qt::CopyAction},
      {{}, Qt::ControlModifier, Qt::ControlModifier, Qt::CopyAction},
      {Qt::ControlModifier, {}, {}, Qt::MoveAction},
      {{}, {}, Qt::ShiftModifier, Qt::MoveAction},
  };
  design("a.dst");
  paint();
  const QPoint c = centreOf(0);
  for (const Case& t : cases) {
    drags.clear();
    canvas().setSelectedIndex(-1);
    press(c.x(), c.y(), t.atPress);
    if (t.keyBetween) {
      QKeyEvent key(QEvent::KeyPress, Qt::Key_Control, t.keyBetween);
      canvas().keyPress(key);
    }
    move(c.x() + 2, c.y(), t.keyBetween);
    move(c.x() + 6, c.y(), t.atStart);
    move(c.x() + 12, c.y(), t.atStart);
    release(c.x() + 12, c.y(), t.atStart);
    ASSERT_EQ(drags.size(), 1u) << t.meant;
    EXPECT_EQ(drags[0].uris, "file:///tmp/a.dst\r\n");
    EXPECT_EQ(drags[0].offered, Qt::CopyAction | Qt::MoveAction);
    EXPECT_EQ(drags[0].meant, t.meant) << int(t.atPress) << " " << int(t.atStart);
  }
}

// Where drags carry no default (Wayland), the drag offers the action meant alone.
TEST_F(DragOut, OnWaylandTheDragOffersTheActionMeantAlone) {
  const struct {
    Qt::DropAction meant;
    const char* platform;
    Qt::DropActions offered;
  } cases[] = {
      {Qt::MoveAction, "xcb", Qt::CopyAction | Qt::MoveAction},
      {Qt::CopyAction, "xcb", Qt::CopyAction | Qt::MoveAction},
      {Qt::MoveAction, "wayland", Qt::MoveAction},
      {Qt::CopyAction, "wayland-egl", Qt::CopyAction},
      {Qt::MoveAction, "offscreen", Qt::CopyAction | Qt::MoveAction},
  };
  for (const auto& t : cases)
    EXPECT_EQ(rt::DragItem::offered(t.meant, QString::fromLatin1(t.platform)), t.offered)
        << t.platform << " " << t.meant;
}

// As text the paths are shell words: quoted where a shell would split or expand them, a quote
// within kept by the usual close-escape-reopen. Text that is no UTF-8 is offered as plain text
// alone.
TEST_F(DragOut, PathsGoAsShellWordsForATerminal) {
  const struct {
    std::string name;
    QByteArray words;
    bool utf8;
  } cases[] = {
      {"plain-name_1.dst", "/tmp/plain-name_1.dst", true},
      {"with space.dst", "'/tmp/with space.dst'", true},
      {"it's $HOME;rm.dst", "'/tmp/it'\\''s $HOME;rm.dst'", true},
      {"two\nlines.dst", "'/tmp/two\nlines.dst'", true},
      {"caf\xc3\xa9.dst", "'/tmp/caf\xc3\xa9.dst'", true},
      {"raw\xe9.dst", "'/tmp/raw\xe9.dst'", false},
  };
  for (const auto& t : cases) {
    canvas().clear();
    drags.clear();
    utf8Text.clear();
    design(t.name);
    dragFrom(0);
    ASSERT_EQ(drags.size(), 1u) << t.name;
    EXPECT_EQ(drags[0].text, t.words) << t.name;
    EXPECT_EQ(utf8Text[0], t.utf8 ? t.words : QByteArray()) << t.name;
  }
  // Several files make one line of words.
  canvas().clear();
  drags.clear();
  design("a b.dst");
  design("c.dst");
  paint();
  press(centreOf(0).x(), centreOf(0).y(), Qt::ControlModifier);
  dragFrom(1);
  ASSERT_EQ(drags.size(), 1u);
  EXPECT_EQ(drags[0].text, "'/tmp/a b.dst' /tmp/c.dst");
}

TEST_F(DragOut, ATileStillLoadingStartsNoDrag) {
  design("waiting.dst", false);
  dragFrom(0);
  EXPECT_TRUE(drags.empty());
}

TEST_F(DragOut, SeveralTilesCarryEveryFileUnderABadgedPicture) {
  design("with space.dst");
  design("caf\xc3\xa9.dst");
  design("raw\xe9.dst");
  paint();
  for (int i : {0, 1}) press(centreOf(i).x(), centreOf(i).y(), Qt::ControlModifier);
  dragFrom(2);
  ASSERT_EQ(drags.size(), 1u);
  EXPECT_EQ(
      drags[0].uris,
      "file:///tmp/with%20space.dst\r\nfile:///tmp/caf%C3%A9.dst\r\nfile:///tmp/raw%E9.dst\r\n");
  // The picture is padded by 8 and bears the red badge in its bottom-right corner.
  ASSERT_EQ(drags[0].picture.size(), QSize(184, 184));
  const QColor corner = drags[0].picture.pixelColor(184 - 4, 184 - 12);
  EXPECT_GT(corner.red(), 200);
  EXPECT_LT(corner.green(), 60);
  // A drop reads the same files back, bytes unchanged.
  QMimeData data;
  data.setData("text/uri-list", drags[0].uris);
  rt::DragItem dropped(data);
  std::vector<std::string> names;
  do names.push_back(dropped.FolderItem()->Name().bytes());
  while (dropped.NextItem());
  EXPECT_EQ(names, (std::vector<std::string>{"with space.dst", "caf\xc3\xa9.dst", "raw\xe9.dst"}));
}

// On a busy machine the pointer's events come merged: the first movement the grid sees may be
// far from the press, over another tile or over none. The drag still carries the tile grabbed.
TEST_F(DragOut, SeveralTilesDragThePictureOfTheTileGrabbedWhereverTheFirstMoveArrives) {
  design("a.dst");
  design("b.dst");
  design("c.dst");
  paint();
  struct Case {
    const char* where;
    QPoint to;
  };
  // 100 pixels down from tile 2's centre is below every picture.
  const Case cases[] = {{"below every picture", centreOf(2) + QPoint(0, 100)},
                        {"over a tile not dragged", centreOf(1)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    drags.clear();
    // A plain press on a tile not selected selects it alone.
    for (int i : {1, 0}) press(centreOf(i).x(), centreOf(i).y());
    press(centreOf(2).x(), centreOf(2).y(), Qt::ControlModifier);
    move(c.to.x(), c.to.y(), Qt::ControlModifier);
    release(c.to.x(), c.to.y(), Qt::ControlModifier);
    ASSERT_EQ(drags.size(), 1u);
    EXPECT_EQ(drags[0].uris, "file:///tmp/a.dst\r\nfile:///tmp/c.dst\r\n");
    EXPECT_EQ(drags[0].picture.size(), QSize(184, 184));
  }
}

// A Ctrl press on a selected tile lets it go: the tile grabbed is no longer among those dragged.
TEST_F(DragOut, SeveralTilesNeedThePressOnOneOfThem) {
  design("a.dst");
  design("b.dst");
  design("c.dst");
  paint();
  for (int i : {0, 1, 2}) press(centreOf(i).x(), centreOf(i).y(), Qt::ControlModifier);
  dragFrom(2);
  EXPECT_TRUE(drags.empty());
}

TEST_F(DragOut, ADesignWithoutItsFileStopsTheWholeDrag) {
  design("a.dst");
  auto broken = design("b.dst");
  broken->file = nullptr;
  paint();
  press(centreOf(1).x(), centreOf(1).y(), Qt::ControlModifier);
  dragFrom(0);
  EXPECT_TRUE(drags.empty());
}

TEST_F(DragOut, ItemsThatAreNoDesignsAreLeftOut) {
  design("a.dst");
  auto plain = rt::New<FakeItem>();
  plain->update(176, 176);
  grid->AddObject(plain, false);
  paint();
  press(centreOf(1).x(), centreOf(1).y(), Qt::ControlModifier);
  dragFrom(0);
  ASSERT_EQ(drags.size(), 1u);
  EXPECT_EQ(drags[0].uris, "file:///tmp/a.dst\r\n");
}

int redPixels(const QImage& image) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      n += c.red() > 200 && c.green() < 60 && c.alpha() > 200;
    }
  return n;
}

TEST_F(DragOut, BadgeIsASealOfTheSizeWidenedOnlyForALongText) {
  for (int size : {16, 24, 32, 48}) {
    Badge empty("", size);
    auto bare = empty.toPicture();
    EXPECT_EQ(bare->Width(), size);
    EXPECT_EQ(bare->Height(), size);
    // The seal covers most of the badge.
    EXPECT_GT(redPixels(bare->pixels()), size * size / 2) << size;
  }
  Badge wide("12345", 24);
  auto a = wide.toPicture();
  auto b = wide.toPicture();
  EXPECT_NE(a.get(), b.get());
  EXPECT_GT(a->Width(), 48);
  EXPECT_EQ(b->Width(), a->Width());
  EXPECT_EQ(a->Height(), 24);
}

TEST_F(DragOut, BadgeTextLiftsWithTheSize) {
  const std::pair<int, int> cases[] = {{16, 1}, {17, 2}, {32, 2}, {33, 3}};
  for (auto [size, hint] : cases) EXPECT_EQ(Badge("", size).hint(), hint) << size;
}

TEST_F(DragOut, BadgeTextIsCentredAndStandsOnItsLine) {
  for (int size : {24, 48}) {
    Badge badge("88", size);
    const QImage image = badge.toPicture()->pixels();
    // The white of the digits, apart from the red seal.
    int left = image.width(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        const QColor c = image.pixelColor(x, y);
        if (c.alpha() < 200 || c.green() < 200 || c.blue() < 200) continue;
        left = std::min(left, x), right = std::max(right, x), bottom = std::max(bottom, y);
      }
    }
    ASSERT_GE(right, left) << size;
    EXPECT_NEAR((left + right) / 2.0, image.width() / 2.0, 2.0) << size;
    // Digits stand on the line a little above the foot: the height less an eighth, less the lift.
    const int line = size - static_cast<int>(std::lround(size / 8.0)) - badge.hint();
    EXPECT_LE(bottom, line) << size;
    EXPECT_GE(bottom, line - 2) << size;
  }
}

// A drop target that moves the files it is handed (a file manager's default) may take them only
// after the drag is over, as under X11: the tiles of the files it took away then leave the grid,
// as after Trash; a tile whose file stays, and every tile of a copy, stay.
TEST_F(DragOut, ATileWhoseFileTheDropTargetMovedLeavesTheGrid) {
  std::string scratch = (std::filesystem::temp_directory_path() / "drag-XXXXXX").native();
  ASSERT_NE(::mkdtemp(scratch.data()), nullptr);
  const std::filesystem::path here(scratch);
  struct Case {
    const char* what;
    Qt::DropAction taken;
    std::vector<std::string> moved;   // of a and b, which are dragged; c is not
    std::chrono::milliseconds after;  // when the target moves them, from the drag's end
    std::vector<std::string> left;
  };
  using std::chrono::milliseconds;
  const Case cases[] = {
      {"both moved at once", Qt::MoveAction, {"a", "b"}, milliseconds(0), {"c"}},
      {"both moved a while after", Qt::MoveAction, {"a", "b"}, milliseconds(1500), {"c"}},
      {"one of two moved", Qt::MoveAction, {"b"}, milliseconds(0), {"a", "c"}},
      {"a move that left both", Qt::MoveAction, {}, milliseconds(0), {"a", "b", "c"}},
      {"a copy, the files gone after",
       Qt::CopyAction,
       {"a", "b"},
       milliseconds(0),
       {"a", "b", "c"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    canvas().clear();
    const std::filesystem::path folder = here / c.what, elsewhere = here / "elsewhere";
    std::filesystem::create_directories(folder);
    std::filesystem::create_directories(elsewhere / c.what);
    for (const char* name : {"a", "b", "c"}) {
      std::ofstream(folder / name) << "design";
      designAt(folder / name);
    }
    taken = c.taken;
    paint();
    press(centreOf(0).x(), centreOf(0).y(), Qt::ControlModifier);
    dragFrom(1);
    ASSERT_EQ(drags.size(), 1u);
    drags.clear();
    scheduler.advance(c.after);
    for (const std::string& name : c.moved)
      std::filesystem::rename(folder / name, elsewhere / c.what / name);
    scheduler.advance(std::chrono::seconds(60));
    std::vector<std::string> left;
    for (const auto& cell : canvas().objects)
      left.push_back((*cell->previewed()->designFile())->Name().bytes());
    EXPECT_EQ(left, c.left);
  }
  std::filesystem::remove_all(here);
}

}  // namespace
}  // namespace gridtest
