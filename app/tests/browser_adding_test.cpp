// How designs reach the browser: drops of file URLs, opened documents and the folder chooser,
// each file once and folders through the scanner.
#include <gtest/gtest.h>

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <algorithm>
#include <filesystem>
#include <functional>

#include "BrowserFixture.h"
#include "DropFiles.h"
#include "runtime/threads/tests/support/FunctionThread.h"
#include "runtime/ui/ModalScript.h"

namespace {

namespace fs = std::filesystem;

class BrowserAddingTest : public BrowserFixture {
 protected:
  void drop(const std::vector<std::string>& paths) { dropFiles(*grid_, paths); }
  rt::Ref<rt::FolderItem> item(const std::string& path) { return rt::New<rt::FolderItem>(path); }
};

// The paths of the grid's tiles, in its order.
std::vector<std::string> tilePaths(const PreviewControl& grid) {
  std::vector<std::string> paths;
  for (const auto& cell : grid.canvas().objects)
    paths.push_back(cell->previewed().as<DST_Preview>()->myFolderItem->path().native());
  return paths;
}

TEST_F(BrowserAddingTest, ADropAddsEachNewDesignFileOnceAndIgnoresOtherFiles) {
  const std::string a = star("drop/a.dst"), b = star("drop/b.DST");
  const std::string notes = tree_.write("drop/notes.txt", "not a design");
  drop({a, notes, b});
  EXPECT_EQ(grid_->ObjectCount(), 0) << "nothing dropped is looked at on the GUI thread";
  runScanners();
  EXPECT_EQ(grid_->ObjectCount(), 2);
  drop({b, a});
  runScanners();
  EXPECT_EQ(grid_->ObjectCount(), 2) << "a file is never added twice";
  EXPECT_FALSE(adding_.Added_Files()->HasKey(item(notes)->URLPath())) << "no trace of others";

  // A file whose name could be a folder's is taken by the drop on its name, looked at off the
  // GUI thread, and left out without a word.
  rt::ModalScript script;
  drop({tree_.write("drop/README", "not a design")});
  runScanners();
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(grid_->ObjectCount(), 2);
  EXPECT_TRUE(script.records().empty());
}

TEST_F(BrowserAddingTest, FilesDifferingOnlyInCaseAreTwoFiles) {
  drop({star("case/rose.dst"), star("case/ROSE.dst")});
  runScanners();
  EXPECT_EQ(grid_->ObjectCount(), 2);
}

TEST_F(BrowserAddingTest, ADroppedFolderIsScannedAndSharesTheRecordOfAddedFiles) {
  const std::string loose = star("tree/one.dst");
  star("tree/sub/two.dst");
  star("tree/sub/deeper/three.dst");
  drop({loose});
  drop({tree_.path("tree")});
  EXPECT_EQ(grid_->ObjectCount(), 0) << "folders are never searched on the main thread";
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
  runScanners();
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

TEST_F(BrowserAddingTest, ALinkToAFolderIsSearchedAsTheFolderWhicheverWayItComesIn) {
  const struct {
    const char* way;
    std::function<void(const std::string& link)> bringIn;
  } ways[] = {
      {"drop", [&](const std::string& link) { drop({link}); }},
      {"open", [&](const std::string& link) { adding_.EventBus_AppOpenDocument(item(link)); }},
      {"chooser",
       [&](const std::string& link) {
         BrowserAdding::setFolderChooser([&](QWidget*) { return item(link); });
         adding_.OpenFolder(window_->mainWindow());
       }},
  };
  int expected = 0;
  for (const auto& w : ways) {
    const std::string folder = std::string(w.way) + "/designs";
    star(folder + "/a.dst");
    star(folder + "/sub/b.dst");
    fs::create_directory_symlink(tree_.path(folder), tree_.path(std::string(w.way) + "/link"));
    // A link back up inside the folder ends, as any circle does.
    fs::create_directory_symlink(tree_.path(w.way), tree_.path(folder + "/sub/up"));
    w.bringIn(tree_.path(std::string(w.way) + "/link"));
    runScanners();
    expected += 2;
    EXPECT_EQ(grid_->ObjectCount(), expected) << w.way;
  }
  BrowserAdding::setFolderChooser(nullptr);
}

TEST_F(BrowserAddingTest, AFileIsKnownByItselfNotByTheNameItWasAddedUnder) {
  const std::string a = star("same/a.dst"), b = star("same/b.dst");
  drop({tree_.path("same")});
  runScanners();
  ASSERT_EQ(grid_->ObjectCount(), 2);

  fs::create_symlink(a, tree_.path("a-link.dst"));
  drop({tree_.path("a-link.dst")});
  runScanners();
  EXPECT_EQ(grid_->ObjectCount(), 2) << "the same file through a link";

  fs::copy_file(b, tree_.path("b.new"));
  fs::rename(tree_.path("b.new"), b);
  const std::string renamed = tree_.path("same/renamed.dst");
  fs::rename(a, renamed);
  drop({tree_.path("same")});
  runScanners();
  EXPECT_EQ(grid_->ObjectCount(), 2) << "a file renamed, and one saved anew, are still shown once";
  int following = 0;
  for (const auto& cell : grid_->canvas().objects) {
    following += cell->previewed().as<DST_Preview>()->myFolderItem->ShellPath() == renamed;
  }
  EXPECT_EQ(following, 1) << "the tile of the renamed file follows it";

  // A file whose tile has left the grid, moved elsewhere since (by a drag out, say), comes back
  // when it is brought in from where it is now.
  grid_->SelectAll();
  grid_->ClearSelection();
  ASSERT_EQ(grid_->ObjectCount(), 0);
  const std::string elsewhere = tree_.path("elsewhere/renamed.dst");
  fs::create_directories(tree_.path("elsewhere"));
  fs::rename(renamed, elsewhere);
  drop({tree_.path("elsewhere")});
  runScanners();
  EXPECT_EQ(tilePaths(*grid_), std::vector<std::string>{elsewhere});
}

// A design dropped or opened while a big tree is scanned goes to the grid at once: it waits
// neither for the folders queued before it nor for their tiles.
TEST_F(BrowserAddingTest, ADesignDroppedDuringALongScanIsListedBeforeTheScanEnds) {
  int designs = 0;
  for (int folder = 0; folder < 8; ++folder) {
    for (int i = 0; i < 20; ++i, ++designs)
      star("big/f" + std::to_string(folder) + "/d" + std::to_string(i) + ".dst");
  }
  const std::string dropped = star("loose/dropped.dst"), opened = star("loose/opened.dst");
  const struct {
    const char* way;
    std::string path;
    std::function<void()> bringIn;
  } ways[] = {
      {"drop", dropped, [&] { drop({dropped}); }},
      {"open", opened, [&] { adding_.EventBus_AppOpenDocument(item(opened)); }},
  };
  drop({tree_.path("big")});
  scheduler_.advance(std::chrono::milliseconds(60));
  ASSERT_GT(Globals::ScannerThreadCount, 0) << "the scan is under way";
  for (const auto& w : ways) {
    w.bringIn();
    // One look and one header read, each with its pauses.
    scheduler_.advance(std::chrono::milliseconds(30));
    const std::vector<std::string> listed = tilePaths(*grid_);
    EXPECT_NE(std::find(listed.begin(), listed.end(), w.path), listed.end()) << w.way;
    EXPECT_LT(grid_->ObjectCount(), designs) << w.way << ": the scan is still going";
  }
  runScanners();
  EXPECT_EQ(grid_->ObjectCount(), designs + 2);
  EXPECT_EQ(Globals::ScannerThreadCount, 0);
}

// Folders come in the order they were given, each whole, whatever is looked at first: here the
// first drop reads its designs before it comes to its folder, and the second drop, a folder
// alone, is looked at long before. A drop's designs come ahead of its folders.
TEST_F(BrowserAddingTest, FoldersAreListedInTheOrderGivenWhateverTheTiming) {
  std::vector<std::string> expected, first;
  for (int i = 10; i < 30; ++i) first.push_back(star("first/d" + std::to_string(i) + ".dst"));
  const std::string a1 = star("a/1.dst"), a2 = star("a/2.dst"), b1 = star("b/1.dst");
  std::vector<std::string> dropped = first;
  dropped.insert(dropped.begin() + 5, tree_.path("a"));
  drop(dropped);
  adding_.EventBus_AppOpenDocument(item(tree_.path("b")));
  runScanners();
  expected = first;
  expected.insert(expected.end(), {a1, a2, b1});
  EXPECT_EQ(tilePaths(*grid_), expected);
}

// What comes in and cannot be added is told, whatever the way: items given that are not there,
// what permissions keep out, a folder's designs that went while it was scanned; the reports of
// one moment in one alert, each under the words for its cause.
TEST_F(BrowserAddingTest, WhatCouldNotBeAddedIsToldInOneAlertByCause) {
  using Why = BrowserWindow::Unreach;
  const std::string a = star("told/a.dst");
  const std::string gone = tree_.path("told/gone.dst");
  const std::string folder = tree_.path("told/no such folder");
  rt::ModalScript script;
  drop({a, gone, folder});
  runScanners();
  EXPECT_EQ(grid_->ObjectCount(), 1);
  EXPECT_TRUE(script.records().empty()) << "the alert opens from the event loop";
  adding_.Unreached("/shared", {"shut.dst"}, Why::denied);
  adding_.Unreached("/shared/went", {}, Why::lost);
  adding_.Unreached("/shared/locked", {}, Why::denied);
  QCoreApplication::sendPostedEvents();
  ASSERT_EQ(script.records().size(), 1u);
  EXPECT_EQ(script.records()[0].message, "Some designs could not be added.");
  EXPECT_EQ(
      script.records()[0].explanation.toStdString(),
      "These could not be found:\n\u2068" + gone + "\u2069\n\u2068" + folder +
          "\u2069\n\nYou do not have permission to read these:\n\u2068/shared/shut.dst\u2069\n"
          "\u2068/shared/locked\u2069\n\nThese were found but could not be read (moved, "
          "removed or out of reach):\n\u2068/shared/went\u2069\n");
}

// A hand-over to the grid runs the grid's handlers, which may yield; a thread killed while it
// is parked there (the window closing mid-scan) unwinds through the hand-over and the caller.
TEST_F(BrowserAddingTest, AThreadKilledInsideAHandOverUnwindsThroughIt) {
  grid_->ObjectCountChanged.attach(
      [](int) { rt::Scheduler::current().currentThread()->Sleep(1000); });
  const auto one = rt::New<DST_Preview>(item(star("handed/one.dst")));
  auto batch = rt::New<rt::Array<rt::Ref<DST_Preview>>>();
  batch->Append(rt::New<DST_Preview>(item(star("handed/two.dst"))));
  const std::function<void()> handOvers[] = {[&] { adding_.Add_DST(one); },
                                             [&] { adding_.Add_DST(batch); }};
  for (const auto& handOver : handOvers) {
    bool carriedOn = false;
    rt::Ref<Body> handing = spawn([&] {
      handOver();
      carriedOn = true;
    });
    scheduler_.runPass();
    ASSERT_EQ(handing->State(), rt::Thread::Sleeping);
    handing->Kill();
    EXPECT_EQ(handing->State(), rt::Thread::NotRunning);
    EXPECT_FALSE(carriedOn);
  }
}

}  // namespace
