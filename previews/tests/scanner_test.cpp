// Folder scanners on the pool, on the virtual clock, over temporary trees.
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>

#include "previews/FT_Embroidery.h"
#include "previews/FolderScanner.h"
#include "previews/Globals.h"
#include "previews/ThreadPoolManager.h"
#include "runtime/threads/ManualClock.h"
#include "runtime/threads/Scheduler.h"
#include "support/EngineFixture.h"
#include "support/TestApp.h"
#include "support/TestWindow.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Names = std::vector<std::string>;

// Takes the right to read any folder out of this thread's effective capabilities, so that root
// (as in CI) meets a folder's permissions as its owner does; gives it back when it ends.
class WithoutReadingAnyFolder {
 public:
  WithoutReadingAnyFolder() {
    if (syscall(SYS_capget, &header_, saved_) != 0) return;
    __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
    lowered[0].effective &= ~(1u << CAP_DAC_OVERRIDE | 1u << CAP_DAC_READ_SEARCH);
    active_ = syscall(SYS_capset, &header_, lowered) == 0;
  }
  ~WithoutReadingAnyFolder() {
    if (active_) syscall(SYS_capset, &header_, saved_);
  }
  bool active() const { return active_; }

 private:
  __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct saved_[2]{};
  bool active_ = false;
};

class ScannerTest : public EngineFixture {
 protected:
  ScannerTest() {
    FT_Embroidery::_Initialize();
    Globals::StopThreads = false;
    Globals::ScannerThreadCount = 0;
  }
  ~ScannerTest() override {
    ThreadPoolManager::forgetInstance();
    Globals::StopThreads = false;
  }

  void queue(const std::string& folder) {
    ThreadPoolManager::Queue(
        rt::New<FolderScanner>(&window_, rt::New<rt::FolderItem>(folder), true));
  }
  // Scans the folder until every scanner is done.
  void scan(const std::string& folder) {
    queue(folder);
    scheduler_.advance(30s);
  }
  std::string design(const std::string& relative) { return star(relative); }
  // What the window was told could not be added, sorted, and forgotten there.
  using Told = std::pair<Names, BrowserWindow::Unreach>;
  std::vector<Told> told() {
    std::vector<Told> all;
    for (std::size_t i = 0; i < window_.unreached.size(); ++i)
      all.emplace_back(window_.unreached[i], window_.unreachedWhy.at(i));
    std::sort(all.begin(), all.end());
    window_.unreached.clear();
    window_.unreachedWhy.clear();
    return all;
  }
  std::vector<std::string> sortedFiles() const {
    std::vector<std::string> files = window_.files;
    std::sort(files.begin(), files.end());
    return files;
  }

  TestApp app_;
  rt::ManualClock clock_;
  rt::Scheduler scheduler_{clock_};
  TestWindow window_;
};

TEST_F(ScannerTest, EachFolderHandsOverItsDesignsInOneBatchInItemOrder) {
  design("top/b.dst");
  design("top/a.DST");
  tree_.write("top/notes.txt", "not a design");
  design("top/sub/c.dst");
  design("top/sub/deeper/d.dst");
  scan(tree_.path("top"));
  EXPECT_EQ(window_.batches, (std::vector<Names>{{"a.DST", "b.dst"}, {"c.dst"}, {"d.dst"}}));
  EXPECT_EQ(Globals::ScannerThreadCount, 0);
}

TEST_F(ScannerTest, FoldersThatAreHiddenEmptyOrNilDeliverNothing) {
  design(".hidden/a.dst");
  tree_.folder("empty");
  design("top/.git/b.dst");
  design("top/link target/c.dst");
  fs::create_directory_symlink(tree_.path("top/link target"), tree_.path("alias"));
  for (const std::string& folder :
       {tree_.path(".hidden"), tree_.path("empty"), tree_.path("alias")})
    scan(folder);
  ThreadPoolManager::Queue(rt::New<FolderScanner>(&window_, nullptr, true));
  scheduler_.advance(1s);
  EXPECT_TRUE(window_.batches.empty());
  scan(tree_.path("top"));
  EXPECT_EQ(window_.batches, (std::vector<Names>{{"c.dst"}})) << "dot folders are not walked";
  EXPECT_EQ(Globals::ScannerThreadCount, 0);
}

// What its permissions keep out is left out and told, as what was asked for and is not there
// is: a design file or folder that cannot be read, an item of a drop that does not exist.
TEST_F(ScannerTest, WhatCannotBeReadOrFoundIsSkippedAndToldWhy) {
  WithoutReadingAnyFolder unprivileged;
  if (geteuid() == 0 && !unprivileged.active())
    GTEST_SKIP() << "running as root, which reads any folder: the unreadable case cannot be made";
  using Why = BrowserWindow::Unreach;
  design("top/a.dst");
  design("top/locked/b.dst");
  design("top/shut.dst");
  tree_.write("top/notes.txt", "not a design");
  for (const char* shut : {"top/locked", "top/shut.dst", "top/notes.txt"})
    fs::permissions(tree_.path(shut), fs::perms::none);
  scan(tree_.path("top"));
  EXPECT_EQ(window_.batches, (std::vector<Names>{{"a.dst"}}));
  EXPECT_EQ(told(), (std::vector<Told>{{{tree_.path("top"), "shut.dst"}, Why::denied},
                                       {{tree_.path("top/locked")}, Why::denied}}))
      << "a file not of the design type is none of the user's concern";
  scan(tree_.path("top/locked"));
  EXPECT_EQ(told(), (std::vector<Told>{{{tree_.path("top/locked")}, Why::denied}}));

  const std::string nowhere = tree_.path("top/nowhere.dst");
  ThreadPoolManager::Queue(rt::New<FolderScanner>(
      &window_, std::vector<fs::path>{nowhere, tree_.path("top/shut.dst"), tree_.path("gone/x")}));
  scheduler_.advance(30s);
  EXPECT_EQ(window_.batches.size(), 1u);
  EXPECT_EQ(told(), (std::vector<Told>{{{"", nowhere, tree_.path("gone/x")}, Why::missing},
                                       {{"", tree_.path("top/shut.dst")}, Why::denied}}));
  EXPECT_EQ(Globals::ScannerThreadCount, 0);
}

TEST_F(ScannerTest, LinksInCirclesEndAndEveryDesignComesOnce) {
  const std::string a = design("root/a/a.dst"), b = design("root/b/b.dst");
  const std::string r = design("root/r.dst");
  fs::create_directory_symlink(tree_.path("root"), tree_.path("root/a/up"));
  fs::create_directory_symlink(tree_.path("root/a"), tree_.path("root/a/self"));
  fs::create_directory_symlink(tree_.path("root/b"), tree_.path("root/a/to b"));
  fs::create_directory_symlink(tree_.path("root/a"), tree_.path("root/b/to a"));
  fs::create_symlink(tree_.path("root/nowhere.dst"), tree_.path("root/broken.dst"));
  scan(tree_.path("root"));
  EXPECT_EQ(sortedFiles(), (std::vector<std::string>{a, b, r}));
  EXPECT_EQ(Globals::ScannerThreadCount, 0);
  EXPECT_EQ(ThreadPoolManager::instance()->queuedCount(), 0);
}

TEST_F(ScannerTest, AFolderWhoseNameDiffersOnlyInCaseIsNoAncestor) {
  design("root/photos/a.dst");
  design("root/Photos/b.dst");
  fs::create_directory_symlink(tree_.path("root/Photos"), tree_.path("root/photos/other"));
  scan(tree_.path("root/photos"));
  EXPECT_EQ(window_.batches, (std::vector<Names>{{"a.dst"}, {"b.dst"}}));
}

TEST_F(ScannerTest, ALaterDropScansAgainButAddsOnlyNewFiles) {
  design("top/a.dst");
  scan(tree_.path("top"));
  design("top/b.dst");
  scan(tree_.path("top"));
  EXPECT_EQ(window_.batches, (std::vector<Names>{{"a.dst"}, {"b.dst"}}));
}

TEST_F(ScannerTest, AFileRemovedDuringTheScanIsPassedOver) {
  for (const char* name : {"a.dst", "b.dst", "c.dst", "d.dst"}) design(std::string("top/") + name);
  queue(tree_.path("top"));
  scheduler_.advance(8ms);
  ASSERT_EQ(Globals::ScannerThreadCount, 1) << "still walking";
  fs::remove(tree_.path("top/d.dst"));
  scheduler_.advance(30s);
  EXPECT_EQ(window_.batches, (std::vector<Names>{{"a.dst", "b.dst", "c.dst"}}));
}

TEST_F(ScannerTest, EachItemCostsItsPausesOnTheClock) {
  for (int i = 0; i < 10; ++i) design("top/" + std::to_string(i) + ".dst");
  const auto start = clock_.now();
  queue(tree_.path("top"));
  while (window_.batches.empty() && clock_.now() - start < 10s) scheduler_.advance(1ms);
  // Two pauses of 3 ms for each design: the turn's and the file's.
  const auto took = clock_.now() - start;
  EXPECT_GE(took, 60ms);
  EXPECT_LE(took, 70ms);
  EXPECT_EQ(window_.batches.at(0).size(), 10u);
}

TEST_F(ScannerTest, ALongWalkHandsOverWhatItFoundEveryTenthOfASecond) {
  Names all;
  for (int i = 10; i < 50; ++i) {
    all.push_back(std::to_string(i) + ".dst");
    design("top/" + all.back());
  }
  queue(tree_.path("top"));
  // 40 designs at 6 ms each: the first ones arrive long before the walk's end, at 240 ms.
  scheduler_.advance(120ms);
  ASSERT_EQ(window_.batches.size(), 1u);
  EXPECT_GE(window_.batches[0].size(), 15u);
  EXPECT_LE(window_.batches[0].size(), 17u);
  scheduler_.advance(30s);
  EXPECT_EQ(window_.batches.size(), 3u);
  Names found;
  for (const Names& batch : window_.batches) found.insert(found.end(), batch.begin(), batch.end());
  EXPECT_EQ(found, all) << "in item order, each design once";
  EXPECT_EQ(Globals::ScannerThreadCount, 0);
}

// Two folders opened at once, each a long walk: the first hands over as it goes, the second
// keeps what it finds until the first is done, so neither's designs come between the other's.
TEST_F(ScannerTest, FoldersScannedAtOnceHandOverWholeInTheOrderTheyCameIn) {
  Names first, second;
  for (int i = 10; i < 40; ++i) {
    first.push_back("flower " + std::to_string(i) + ".dst");
    second.push_back("leaf " + std::to_string(i) + ".dst");
    design("flowers/" + first.back());
    design("leaves/" + second.back());
  }
  design("flowers/sub/z.dst");
  queue(tree_.path("flowers"));
  queue(tree_.path("leaves"));
  scheduler_.advance(120ms);
  ASSERT_EQ(window_.batches.size(), 1u) << "the first folder's first tiles come at once";
  EXPECT_EQ(window_.batches[0].front(), first.front());
  scheduler_.advance(30s);
  Names found;
  for (const Names& batch : window_.batches) found.insert(found.end(), batch.begin(), batch.end());
  Names expected = first;
  expected.insert(expected.end(), second.begin(), second.end());
  expected.push_back("z.dst");
  EXPECT_EQ(found, expected) << "each folder whole, in the order the scans were made";
  EXPECT_EQ(Globals::ScannerThreadCount, 0);
}

// A folder of many sub-folders takes its pauses for each of them; once no entry left can be a
// design of its own, its sub-folders' designs need not wait for the rest of its walk. A design
// listed after the sub-folders still comes first.
TEST_F(ScannerTest, SubFoldersHandOverWithoutWaitingForTheirParentsLastFolders) {
  const struct {
    const char* top;
    Names firstBatches;  // by 60 ms, in order
  } cases[] = {
      {"folders only", {"d00.dst", "d01.dst"}},
      {"a design last", {}},
  };
  for (const auto& c : cases) {
    const std::string top = std::string(c.top) + "/";
    Names all;
    for (int i = 0; i < 30; ++i) {
      const std::string n = (i < 10 ? "0" : "") + std::to_string(i);
      all.push_back("d" + n + ".dst");
      design(top + "f" + n + "/" + all.back());
    }
    if (std::string(c.top) == "a design last") {
      design(top + "zz.dst");
      all.insert(all.begin(), "zz.dst");
    }
    window_.batches.clear();
    queue(tree_.path(top));
    // The top folder's walk takes 30 pauses of 3 ms and more; the first sub-folders, on the
    // pool's other workers, are done well before.
    scheduler_.advance(60ms);
    Names found;
    for (const Names& batch : window_.batches)
      found.insert(found.end(), batch.begin(), batch.end());
    ASSERT_GE(found.size(), c.firstBatches.size()) << c.top;
    EXPECT_EQ(Names(found.begin(), found.begin() + c.firstBatches.size()), c.firstBatches) << c.top;
    if (c.firstBatches.empty()) {
      EXPECT_EQ(found, Names{}) << c.top << ": the top's design first";
    }
    scheduler_.advance(30s);
    found.clear();
    for (const Names& batch : window_.batches)
      found.insert(found.end(), batch.begin(), batch.end());
    EXPECT_EQ(found, all) << c.top << ": each folder whole, in order";
    EXPECT_EQ(Globals::ScannerThreadCount, 0);
  }
}

// A folder done while the one before it still walks keeps what it found; when its turn comes it
// goes to the window in slices, in order.
TEST_F(ScannerTest, WhatWaitedForItsTurnGoesInSlicesInOrder) {
  for (int i = 0; i < 400; ++i) tree_.write("slow/note " + std::to_string(1000 + i), "");
  design("slow/z.dst");
  Names held;
  for (int i = 0; i < 120; ++i) {
    held.push_back(std::to_string(1000 + i) + ".dst");
    design("quick/" + held.back());
  }
  queue(tree_.path("slow"));
  queue(tree_.path("quick"));
  scheduler_.advance(30s);
  EXPECT_EQ(window_.batches, (std::vector<Names>{{"z.dst"},
                                                 Names(held.begin(), held.begin() + 100),
                                                 Names(held.begin() + 100, held.end())}));
  EXPECT_EQ(Globals::ScannerThreadCount, 0);
}

// The headers of a folder's designs are read several at a time, ahead of the walk: each entry
// still has its own outcome, in the listing's order, across reads of every size.
TEST_F(ScannerTest, HeadersReadAheadKeepEachEntrysOutcomeInOrder) {
  WithoutReadingAnyFolder unprivileged;
  if (geteuid() == 0 && !unprivileged.active())
    GTEST_SKIP() << "running as root, which reads any file: the unreadable case cannot be made";
  design("top/d05.dst");
  scan(tree_.path("top"));
  window_.batches.clear();
  Names expected;
  for (int i = 0; i < 24; ++i) {
    const std::string name = std::string(i < 10 ? "d0" : "d") + std::to_string(i) + ".dst";
    if (i != 5) design("top/" + name);
    if (i != 5 && i != 10 && i != 17 && i != 18) expected.push_back(name);
  }
  tree_.write("top/d09.txt", "not a design");
  design("top/d11 sub/s.dst");
  fs::permissions(tree_.path("top/d10.dst"), fs::perms::none);
  queue(tree_.path("top"));
  scheduler_.advance(8ms);
  ASSERT_EQ(Globals::ScannerThreadCount, 1) << "still walking";
  fs::remove(tree_.path("top/d17.dst"));
  fs::remove(tree_.path("top/d18.dst"));
  scheduler_.advance(30s);
  Names found;
  for (const Names& batch : window_.batches) found.insert(found.end(), batch.begin(), batch.end());
  expected.push_back("s.dst");
  EXPECT_EQ(found, expected) << "the unreadable, the added before and the removed left out";
  EXPECT_EQ(window_.unreached,
            (std::vector<std::vector<std::string>>{{tree_.path("top"), "d17.dst", "d18.dst"},
                                                   {tree_.path("top"), "d10.dst"}}))
      << "the removed told as gone, the unreadable as kept out";
  for (const std::string& file : window_.files) {
    const std::string name = fs::path(file).filename();
    EXPECT_EQ(file, tree_.path(name == "s.dst" ? "top/d11 sub/s.dst" : "top/" + name));
  }
  EXPECT_EQ(Globals::ScannerThreadCount, 0);
}

// What happens to a folder while it is walked: renamed, it is followed to its new name (the
// designs read after, its sub-folders, and the designs listed before, handed over or not);
// emptied, the walk goes on and the window is told what could not be read.
TEST_F(ScannerTest, AFolderChangedDuringTheScanIsFollowedAndWhatWentIsTold) {
  const struct {
    const char* change;
    std::function<void()> apply;
    Names handedOver;
    std::vector<std::vector<std::string>> told;
    const char* where;
  } cases[] = {
      {"renamed",
       [&] { fs::rename(tree_.path("renamed/top"), tree_.path("renamed/moved")); },
       {"a.dst", "b.dst", "c.dst", "d.dst", "s.dst"},
       {},
       "renamed/moved"},
      {"emptied",
       [&] {
         fs::remove(tree_.path("emptied/top/c.dst"));
         fs::remove(tree_.path("emptied/top/d.dst"));
         fs::remove_all(tree_.path("emptied/top/sub"));
       },
       {"a.dst", "b.dst"},
       {{tree_.path("emptied/top"), "c.dst", "d.dst"}, {tree_.path("emptied/top/sub")}},
       "emptied/top"},
  };
  for (const auto& c : cases) {
    const std::string top = std::string(c.change) + "/top/";
    for (const char* name : {"a.dst", "b.dst", "c.dst", "d.dst"}) design(top + name);
    design(top + "sub/s.dst");
    window_.batches.clear();
    window_.files.clear();
    window_.previews.clear();
    window_.unreached.clear();
    window_.unreachedWhy.clear();
    queue(tree_.path(top));
    scheduler_.advance(8ms);
    ASSERT_EQ(Globals::ScannerThreadCount, 1) << c.change << ": still walking";
    c.apply();
    scheduler_.advance(30s);
    Names found;
    for (const Names& batch : window_.batches)
      found.insert(found.end(), batch.begin(), batch.end());
    EXPECT_EQ(found, c.handedOver) << c.change;
    ASSERT_EQ(window_.previews.size(), c.handedOver.size()) << c.change;
    for (const rt::Ref<DST_Preview>& p : window_.previews) {
      const std::string path = p->myFolderItem->path().native();
      EXPECT_TRUE(path.starts_with(tree_.path(c.where) + "/"))
          << c.change << ": each design is where the folder is now, not at " << path;
      EXPECT_TRUE(fs::is_regular_file(path)) << c.change << ": " << path;
    }
    std::vector<std::vector<std::string>> told = window_.unreached;
    std::sort(told.begin(), told.end());
    EXPECT_EQ(told, c.told) << c.change;
    for (BrowserWindow::Unreach why : window_.unreachedWhy)
      EXPECT_EQ(why, BrowserWindow::Unreach::lost) << c.change << ": it was there when listed";
    EXPECT_EQ(Globals::ScannerThreadCount, 0);
  }
}

// Folders hand over in their order: one whose read waits its turn behind other work holds those
// after it for as long as it waits; one whose read has begun and gone on for long has stopped
// answering (a share that hangs), and those after it go ahead.
TEST_F(ScannerTest, OnlyAFolderThatStopsAnsweringLetsThoseAfterItGoAhead) {
  design("after/a.dst");
  design("after/b.dst");
  // The turn of a folder before, whose scanner waits on a read.
  auto reading = std::make_shared<std::atomic<bool>>(false);
  auto before = std::make_shared<BrowserWindow::ScanTurn>();
  before->reading = reading;
  window_.scanTurns.push_back(before);
  queue(tree_.path("after"));
  scheduler_.advance(30s);
  EXPECT_TRUE(window_.batches.empty()) << "a read queued behind other work holds the line";
  reading->store(true);
  scheduler_.advance(1s);
  EXPECT_TRUE(window_.batches.empty()) << "a read under way holds the line a while";
  scheduler_.advance(30s);
  EXPECT_EQ(window_.batches, (std::vector<Names>{{"a.dst", "b.dst"}}))
      << "a read that does not end lets the folders after it go ahead";
  // The folder that stopped answering answers, and is listed after.
  design("later/c.dst");
  before->reading = nullptr;
  before->found.push_back(rt::New<DST_Preview>(rt::New<rt::FolderItem>(design("late/l.dst"))));
  before->over = true;
  scan(tree_.path("later"));
  EXPECT_EQ(window_.batches, (std::vector<Names>{{"a.dst", "b.dst"}, {"l.dst"}, {"c.dst"}}));
  EXPECT_TRUE(window_.scanTurns.empty());
}

TEST_F(ScannerTest, TheStopFlagEndsTheWalkAndTheCounterStillReturns) {
  for (int i = 0; i < 10; ++i) design("top/" + std::to_string(i) + ".dst");
  queue(tree_.path("top"));
  scheduler_.advance(20ms);
  EXPECT_EQ(Globals::ScannerThreadCount, 1);
  Globals::StopThreads = true;
  scheduler_.advance(1s);
  ASSERT_EQ(window_.batches.size(), 1u) << "what was found is handed over";
  EXPECT_GE(window_.batches[0].size(), 1u);
  EXPECT_LT(window_.batches[0].size(), 10u);
  EXPECT_EQ(Globals::ScannerThreadCount, 0);
}

// Without the fallback design (a damaged installation, which the application tells) a design
// that needs it is still added, and the walk goes on.
TEST_F(ScannerTest, ADesignNeedingAMissingFallbackIsAddedAndTheWalkGoesOn) {
  design("top/a.dst");
  star("top/b.dst", {{kMinusX, 5, "-12"}});  // needs the fallback design, which is missing
  design("top/c.dst");
  design("other/d.dst");
  app_.alert = nullptr;
  scan(tree_.path("top"));
  EXPECT_EQ(window_.batches, (std::vector<Names>{{"a.dst", "b.dst", "c.dst"}}));
  EXPECT_EQ(Globals::ScannerThreadCount, 0);
  scan(tree_.path("other"));
  EXPECT_EQ(window_.batches.back(), (Names{"d.dst"})) << "the pool goes on";
}

}  // namespace
