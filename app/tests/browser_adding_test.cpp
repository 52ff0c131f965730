// How designs reach the browser: drops of file URLs, opened documents and the folder chooser,
// each file once and folders through the scanner.
#include <gtest/gtest.h>

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include "BrowserFixture.h"
#include "DropFiles.h"

namespace {

class BrowserAddingTest : public BrowserFixture {
 protected:
  void drop(const std::vector<std::string>& paths) { dropFiles(*grid_, paths); }
  rt::Ref<rt::FolderItem> item(const std::string& path) { return rt::New<rt::FolderItem>(path); }
};

TEST_F(BrowserAddingTest, ADropAddsEachNewDesignFileOnceAndIgnoresOtherFiles) {
  const std::string a = star("drop/a.dst"), b = star("drop/b.DST");
  const std::string notes = tree_.write("drop/notes.txt", "not a design");
  drop({a, notes, b});
  EXPECT_EQ(grid_->ObjectCount(), 2);
  drop({b, a});
  EXPECT_EQ(grid_->ObjectCount(), 2) << "a file is never added twice";
  EXPECT_FALSE(adding_.Added_Files()->HasKey(item(notes)->URLPath())) << "no trace of others";
}

TEST_F(BrowserAddingTest, FilesDifferingOnlyInCaseAreTwoFiles) {
  drop({star("case/rose.dst"), star("case/ROSE.dst")});
  EXPECT_EQ(grid_->ObjectCount(), 2);
}

TEST_F(BrowserAddingTest, ADroppedFolderIsScannedAndSharesTheRecordOfAddedFiles) {
  const std::string loose = star("tree/one.dst");
  star("tree/sub/two.dst");
  star("tree/sub/deeper/three.dst");
  drop({loose});
  drop({tree_.path("tree")});
  EXPECT_EQ(grid_->ObjectCount(), 1) << "folders are never searched on the main thread";
  runScanners();
  EXPECT_EQ(grid_->ObjectCount(), 3);
  drop({tree_.path("tree")});
  runScanners();
  EXPECT_EQ(grid_->ObjectCount(), 3) << "a second scan adds only files not seen yet";
}

TEST_F(BrowserAddingTest, OpenedDocumentsAddFilesOnceAndScanFolders) {
  const std::string file = star("open/x.dst");
  star("open/folder/y.dst");
  adding_.EventBus_AppOpenDocument(nullptr);
  adding_.EventBus_AppOpenDocument(item(file));
  adding_.EventBus_AppOpenDocument(item(file));
  EXPECT_EQ(grid_->ObjectCount(), 1);
  adding_.EventBus_AppOpenDocument(item(tree_.path("open/folder")));
  runScanners();
  EXPECT_EQ(grid_->ObjectCount(), 2);
}

TEST_F(BrowserAddingTest, TheFolderChooserScansTheChosenFolderAndCancelDoesNothing) {
  star("chosen/a.dst");
  star("chosen/b.dst");
  rt::Ref<rt::FolderItem> answer;
  int asked = 0;
  BrowserAdding::setFolderChooser([&](QWidget*) {
    ++asked;
    return answer;
  });
  adding_.OpenFolder(window_->mainWindow());
  runScanners();
  EXPECT_EQ(grid_->ObjectCount(), 0);
  answer = item(tree_.path("chosen"));
  adding_.OpenFolder(window_->mainWindow());
  runScanners();
  EXPECT_EQ(grid_->ObjectCount(), 2);
  EXPECT_EQ(asked, 2);
  BrowserAdding::setFolderChooser(nullptr);
}

}  // namespace
