/*
 * Tests FilePreviewer tiles made from real files in a temporary directory. Picture files are
 * scaled into the tile with a margin and drawn with a shadow. Folders and other files get no
 * shadow, and files of no known kind show a caution sign. ShowFolder fills the grid from a
 * folder's visible entries.
 */
#include "GridFixture.h"

#include <QImage>
#include <QTemporaryDir>
#include <fstream>

#include "grid/FilePreviewer.h"

namespace gridtest {
namespace {

class FilePreviewerTest : public GridFixture {
 protected:
  // Only names a path in the directory; nothing is created on disk.
  rt::Ref<rt::FolderItem> file(const std::string& name) {
    return rt::New<rt::FolderItem>(std::filesystem::path(dir.path().toStdString()) / name);
  }
  // Writes a solid red PNG of w x h pixels and returns its item.
  rt::Ref<rt::FolderItem> png(const std::string& name, int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::red);
    image.save(QString::fromStdString(dir.path().toStdString() + "/" + name));
    return file(name);
  }

  QTemporaryDir dir;
};

TEST_F(FilePreviewerTest, PicturesAreScaledToLeaveTwelvePixels) {
  const struct {
    int w, h, outW, outH;
  } cases[] = {{328, 164, 164, 82}, {41, 41, 164, 164}, {82, 328, 41, 164}};
  for (const auto& c : cases) {
    // Every case rewrites p.png, replacing the previous case's file.
    FilePreviewer tile(png("p.png", c.w, c.h));
    EXPECT_TRUE(tile.currentImage().isNil());
    tile.update(176, 176);
    ASSERT_TRUE(tile.currentImage());
    EXPECT_EQ(tile.currentImage()->Width(), c.outW);
    EXPECT_EQ(tile.currentImage()->Height(), c.outH);
    EXPECT_TRUE(tile.showShadow());
    EXPECT_FALSE(tile.isUnknown());
  }
}

TEST_F(FilePreviewerTest, FoldersAndOtherFilesDropTheShadow) {
  std::filesystem::create_directory(file("sub")->path());
  FilePreviewer folder(file("sub"));
  folder.update(176, 176);
  EXPECT_FALSE(folder.showShadow());
  EXPECT_FALSE(folder.isUnknown());
  EXPECT_EQ(folder.currentImage()->Width(), 176);

  std::ofstream(file("notes.txt")->path()) << "text";
  FilePreviewer other(file("notes.txt"));
  other.update(176, 176);
  EXPECT_TRUE(other.isUnknown());
  EXPECT_FALSE(other.showShadow());
  // The caution sign sits in the middle, (72, 72) to (104, 104).
  EXPECT_GT(other.currentImage()->pixels().pixelColor(88, 96).alpha(), 0);
  EXPECT_EQ(other.currentImage()->pixels().pixelColor(20, 20).alpha(), 0);
}

TEST_F(FilePreviewerTest, ShowFolderAddsTheVisibleItems) {
  png("a.png", 10, 10);
  std::ofstream(file(".hidden")->path()) << "x";
  std::ofstream(file("b.txt")->path()) << "x";
  // ShowFolder replaces these three items, leaving a.png and b.txt but not .hidden; a nil folder
  // leaves the grid as it is.
  addItems(3);
  grid->ShowFolder(rt::New<rt::FolderItem>(std::filesystem::path(dir.path().toStdString())));
  EXPECT_EQ(grid->ObjectCount(), 2);
  grid->ShowFolder(nullptr);
  EXPECT_EQ(grid->ObjectCount(), 2);
}

}  // namespace
}  // namespace gridtest
