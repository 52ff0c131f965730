// The commands on the selection with the real trash script on a private trash folder: only
// files that really went to the trash lose their tiles, vanished files are reported, and each
// design has one Inspector.
#include <gtest/gtest.h>

#include <glib.h>

#include <QApplication>
#include <QCursor>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "BrowserFixture.h"
#include "app/BrowserCommands.h"
#include "os/display/CGDisplay.h"
#include "previews/tests/support/RenderHold.h"
#include "runtime/core/Bundle.h"
#include "runtime/threads/tests/support/FunctionThread.h"
#include "runtime/threads/tests/support/LoopUntil.h"
#include "runtime/threads/tests/support/StepUntil.h"
#include "runtime/ui/ModalScript.h"
#include "windows/AlertWindowOpener.h"

namespace fs = std::filesystem;

namespace {

class BrowserCommandsTest : public BrowserFixture {
 protected:
  BrowserCommandsTest() {
    setenv("XDG_DATA_HOME", tree_.path("data").c_str(), 1);
    setenv("XDG_CACHE_HOME", tree_.folder("cache").c_str(), 1);
    os::setDisplaySource([] { return os::DisplayInfo{1200, 800, 300, 200}; });
    AlertWindowOpener::installShared();
    useScript("TL_Trash.scpt", fs::path(BRODELLE_BUNDLE) / "Resources/TL_Trash.scpt");
    useScript("TL_Reveal.scpt", fs::path(BRODELLE_BUNDLE) / "Resources/TL_Reveal.scpt");
    rt::Bundle::setExecutableFile(fs::path(tree_.path("bundle/bin/brodelle")));
  }
  ~BrowserCommandsTest() override {
    rt::Bundle::setExecutableFile(std::nullopt);
    AlertOpener::install(nullptr);
    os::setDisplaySource({});
    Globals::Inspected()->Clear();
  }

  void useScript(const std::string& name, const fs::path& target) {
    fs::create_directories(tree_.path("bundle/Resources"));
    const fs::path link = tree_.path("bundle/Resources/" + name);
    fs::remove(link);
    fs::create_symlink(target, link);
  }
  // A trash script that fails and moves nothing.
  void breakTrash() {
    const std::string script = tree_.write("failing.sh", "#!/bin/sh\nexit 1\n");
    fs::permissions(script, fs::perms::owner_all);
    useScript("TL_Trash.scpt", script);
  }
  // The real trash script behind a shell line that runs first; its runs and the number of
  // paths each was handed are logged in runs.log.
  void wrapTrash(const std::string& before) {
    const std::string input = tree_.path("input");
    const std::string script = tree_.write(
        "wrapped.sh", "#!/bin/sh\ncat >'" + input + "'\ntr -cd '\\000' <'" + input +
                          "' | wc -c >>'" + tree_.path("runs.log") + "'\n" + before + "\nexec '" +
                          BRODELLE_BUNDLE + "/Resources/TL_Trash.scpt' <'" + input + "'\n");
    fs::permissions(script, fs::perms::owner_all);
    useScript("TL_Trash.scpt", script);
  }
  std::vector<std::string> runsLogged() const {
    std::ifstream in(tree_.path("runs.log"));
    std::vector<std::string> runs;
    for (std::string line; std::getline(in, line);) runs.push_back(line);
    return runs;
  }
  // Lets the background commands run to their end, and what they posted after them.
  void finishCommands(BrowserCommands& commands) {
    // A script's end reaches the waiting thread through the event loop.
    ASSERT_TRUE(loopUntil([&] {
      scheduler_.advance(std::chrono::milliseconds(5));
      return !commands.Busy();
    })) << "a command never ended";
    QCoreApplication::sendPostedEvents();
  }
  void add(const std::vector<std::string>& paths) {
    for (const auto& p : paths) adding_.EventBus_AppOpenDocument(rt::New<rt::FolderItem>(p));
    runScanners();
  }
  bool hasIcon(const std::string& path) const {
    gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
    gchar* md5 = g_compute_checksum_for_string(G_CHECKSUM_MD5, uri, -1);
    const bool found = fs::exists(tree_.path("cache/thumbnails/normal/") + md5 + ".png");
    g_free(md5);
    g_free(uri);
    return found;
  }
  // Steps virtual time, handling the events that came meanwhile and giving the other threads of
  // the process a moment between steps, until the condition holds.
  bool stepUntil(const std::function<bool()>& condition) {
    return ::stepUntil(scheduler_, condition, [] {
      QCoreApplication::processEvents();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
  }
  bool inTrash(const std::string& name) const {
    return fs::exists(tree_.path("data/Trash/files/" + name)) &&
           fs::exists(tree_.path("data/Trash/info/" + name + ".trashinfo"));
  }

  int buttons_ = -1;
  std::vector<std::string> messages_;
  BrowserCommands commands_{
      *grid_, window_->mainWindow(),
      BrowserCommands::WindowHooks{
          [this](int n) { buttons_ = n; },
          [this](const rt::String& s) { messages_.push_back(s.toStdString()); }, [] {},
          [this] { return caption_; }, [this] { return launchable_; }}};
  bool launchable_ = true;
  rt::String caption_ = "Launch with Editor";
};

TEST_F(BrowserCommandsTest, TrashMovesTheSelectedFilesToTheTrashAndRemovesTheirTiles) {
  const std::string a = star("set/a.dst"), b = star("set/b.dst"), c = star("set/c.dst");
  add({a, b});
  grid_->SelectAll();
  add({c});
  wrapTrash("");
  rt::ModalScript script;
  script.answer("Yes");
  commands_.Trash();
  finishCommands(commands_);
  EXPECT_EQ(runsLogged(), std::vector<std::string>{"2"}) << "one run for the whole selection";
  ASSERT_EQ(script.records().size(), 1u);
  EXPECT_EQ(script.records()[0].message, "Are you sure you want to delete 2 items?");
  EXPECT_EQ(script.records()[0].explanation, "These items will be moved to the trash.");
  EXPECT_TRUE(inTrash("a.dst"));
  EXPECT_TRUE(inTrash("b.dst"));
  EXPECT_FALSE(fs::exists(a));
  EXPECT_TRUE(fs::exists(c)) << "every other file is untouched";
  EXPECT_EQ(grid_->ObjectCount(), 1);
  EXPECT_EQ(grid_->SelectionCount(), 0);
  EXPECT_EQ(buttons_, 0);
  EXPECT_EQ(messages_, std::vector<std::string>{""});
}

TEST_F(BrowserCommandsTest, AFailingTrashLeavesTileAndFileAndTellsWhichStayed) {
  const std::string a = star("keep/a.dst");
  add({a});
  grid_->SelectAll();
  breakTrash();
  rt::ModalScript script;
  script.answer("Yes");
  commands_.Trash();
  finishCommands(commands_);
  EXPECT_TRUE(fs::exists(a));
  EXPECT_EQ(grid_->ObjectCount(), 1);
  ASSERT_EQ(script.records().size(), 2u);
  EXPECT_EQ(script.records()[1].message, "Some files could not be moved to the trash.");
  EXPECT_NE(script.records()[1].explanation.toStdString().find(a), std::string::npos);
}

// Only what the script moved loses its tile: a file gone from its place before the command (so
// never trashed) is named in the alert with the one no trash could take, and keeps its tile.
TEST_F(BrowserCommandsTest, TrashRemovesOnlyTheTilesOfFilesTheScriptMoved) {
  const std::string a = star("mixed/a.dst"), gone = star("mixed/gone.dst");
  add({a, gone});
  grid_->SelectAll();
  fs::remove(gone);
  rt::ModalScript script;
  script.answer("Yes");
  commands_.Trash();
  finishCommands(commands_);
  EXPECT_TRUE(inTrash("a.dst"));
  EXPECT_EQ(grid_->ObjectCount(), 1);
  ASSERT_EQ(script.records().size(), 2u);
  EXPECT_EQ(script.records()[1].message, "Some files could not be moved to the trash.");
  const std::string stayed = script.records()[1].explanation.toStdString();
  EXPECT_NE(stayed.find(gone), std::string::npos) << stayed;
  EXPECT_EQ(stayed.find(a), std::string::npos) << stayed;
}

// The command returns while the script still runs: the window goes on working, the tiles go
// when the files have gone; a window closed meanwhile ends the wait where it stands.
TEST_F(BrowserCommandsTest, TrashWaitsForItsScriptInTheBackground) {
  const std::string a = star("slow/a.dst"), b = star("slow/b.dst");
  add({a, b});
  // The script goes on only when the test opens its gate, however long anything takes; a gate
  // that says "stop", or a test that has ended, ends it without trashing (its window has gone,
  // and nothing waits for it). A script that starts late may write into the test's tree as it
  // goes, so the tree's removal is no sign: the test's own process is.
  const std::string gate = tree_.path("gate");
  wrapTrash("while [ ! -s '" + gate +
            "' ]; do\n  kill -0 \"$PPID\" 2>/dev/null || exit 0\n  sleep 0.01\ndone\n[ \"$(cat '" +
            gate + "')\" = go ] || exit 0");
  const auto open = [&](const char* word) { std::ofstream(gate) << word << "\n"; };
  for (bool closeMeanwhile : {false, true}) {
    SCOPED_TRACE(closeMeanwhile ? "closed meanwhile" : "waited for");
    fs::remove(gate);
    auto commands = std::make_unique<BrowserCommands>(
        *grid_, window_->mainWindow(),
        BrowserCommands::WindowHooks{[](int) {}, [](const rt::String&) {}, [] {},
                                     [] { return rt::String(); }, [] { return false; }});
    grid_->canvas().setSelectedIndex(0);
    rt::ModalScript script;
    script.answer("Yes");
    // Back while the script waits at its gate: a command that waited for it would never return.
    commands->Trash();
    EXPECT_TRUE(commands->Busy());
    EXPECT_EQ(
        QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::ArrowCursor,
        Qt::BusyCursor);
    scheduler_.advance(std::chrono::milliseconds(50));  // the script still waits at its gate
    EXPECT_EQ(grid_->ObjectCount(), closeMeanwhile ? 1 : 2);
    if (closeMeanwhile) {
      commands.reset();
      EXPECT_EQ(QApplication::overrideCursor(), nullptr);
      EXPECT_EQ(grid_->ObjectCount(), 1);
      open("stop");  // the helper left to the reaper ends
    } else {
      open("go");
      finishCommands(*commands);
      EXPECT_FALSE(fs::exists(a));
      EXPECT_EQ(grid_->ObjectCount(), 1);
      EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
  }
}

TEST_F(BrowserCommandsTest, CancelChangesNothingAndOneDesignIsAskedForByName) {
  const std::string a = star("one/rose.dst");
  add({a});
  grid_->SelectAll();
  rt::ModalScript script;
  script.answer("Cancel");
  commands_.Trash();
  ASSERT_EQ(script.records().size(), 1u);
  auto p = grid_->SelectedItem().as<DST_Preview>();
  EXPECT_EQ(script.records()[0].message,
            "Are you sure you want to delete \"\u2068" + p->Name().toStdString() + "\u2069?\"");
  EXPECT_EQ(script.records()[0].explanation, "This item will be moved to the trash.");
  EXPECT_TRUE(fs::exists(a));
  EXPECT_EQ(grid_->ObjectCount(), 1);
}

TEST_F(BrowserCommandsTest, AVanishedFileIsReportedNotUsed) {
  const std::string a = star("gone/a.dst");
  add({a});
  grid_->SelectAll();
  fs::remove(a);
  rt::ModalScript script;
  for (auto command :
       {&BrowserCommands::Reveal, &BrowserCommands::Launch, &BrowserCommands::SavePreviews}) {
    (commands_.*command)();
    finishCommands(commands_);
  }
  ASSERT_EQ(script.records().size(), 3u);
  for (const auto& record : script.records())
    EXPECT_EQ(record.message, "The file could not be found.");
  EXPECT_EQ(grid_->ObjectCount(), 1);
}

// Whether the file is still there is asked on the commands' thread for its file system, behind
// whatever it is busy with (a look at a share that does not answer): each command returns at
// once, the window answering, and the file's absence is told once the answer comes.
TEST_F(BrowserCommandsTest, EachCommandAsksForItsFileOffTheGuiThread) {
  const std::string a = star("held/a.dst");
  add({a});
  grid_->SelectAll();
  fs::remove(a);
  EngineRenderer& renderer = renderer_.emplace();
  const struct {
    const char* name;
    void (BrowserCommands::*command)();
  } commands[] = {{"Inspect", &BrowserCommands::Inspect},
                  {"Reveal", &BrowserCommands::Reveal},
                  {"Launch", &BrowserCommands::Launch},
                  {"Save Preview", &BrowserCommands::SavePreviews}};
  for (const auto& c : commands) {
    rt::ModalScript script;
    RenderHold hold(renderer.files(), FileJobs::Kind::commands, a);
    ASSERT_TRUE(stepUntil([&] { return hold.holding(); })) << c.name;
    (commands_.*c.command)();
    for (int turn = 0; turn < 20; ++turn) {
      QCoreApplication::processEvents();
      scheduler_.advance(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(script.records().empty()) << c.name << " looked for its file on the GUI thread";
    EXPECT_TRUE(commands_.Busy()) << c.name;
    hold.release();
    finishCommands(commands_);
    ASSERT_TRUE(stepUntil([&] { return hold.holder().State() == rt::Thread::NotRunning; }));
    ASSERT_EQ(script.records().size(), 1u) << c.name;
    EXPECT_EQ(script.records()[0].message, "The file could not be found.") << c.name;
  }
}

// A command that waits on its file (a share that does not answer) is withdrawn by a newer one:
// when the file answers, only the newer command acts, and no stale window or alert comes.
TEST_F(BrowserCommandsTest, ANewerCommandWithdrawsAnOlderOneStillWaitingOnItsFile) {
  const std::string a = star("newer/a.dst"), b = star("newer/b.dst");
  add({a, b});
  fs::remove(b);
  EngineRenderer& renderer = renderer_.emplace();
  rt::ModalScript script;
  RenderHold hold(renderer.files(), FileJobs::Kind::commands, a);
  ASSERT_TRUE(stepUntil([&] { return hold.holding(); }));
  grid_->canvas().setSelectedIndex(0);
  commands_.Inspect();
  // Its thread comes to its file's job, which waits behind the hold.
  for (int turn = 0; turn < 20; ++turn) {
    QCoreApplication::processEvents();
    scheduler_.advance(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(commands_.Busy());
  grid_->canvas().setSelectedIndex(1);
  commands_.Launch();
  hold.release();
  finishCommands(commands_);
  ASSERT_TRUE(stepUntil([&] { return hold.holder().State() == rt::Thread::NotRunning; }));
  EXPECT_EQ(Globals::Inspected()->Count(), 0) << "the older command still acted";
  ASSERT_EQ(script.records().size(), 1u);
  EXPECT_EQ(script.records()[0].message, "The file could not be found.");
}

// One design's icon is drawn as a selection's are, off the GUI thread: the command returns while
// the render thread is still busy with another picture, the threads go on meanwhile, and the icon
// lands once the render thread comes to it.
TEST_F(BrowserCommandsTest, SavingOneDesignsIconLeavesTheGuiThreadFree) {
  const std::string a = star("icon/a.dst");
  add({a});
  grid_->SelectAll();
  ASSERT_EQ(grid_->SelectionCount(), 1);
  EngineRenderer& renderer = renderer_.emplace();
  // The render thread is held busy: a command that waited for its render here would wait until
  // the hold gives up, and find its icon written when it returns.
  RenderHold hold(renderer);
  ASSERT_TRUE(stepUntil([&] { return hold.holding(); }));

  commands_.SavePreviews();
  EXPECT_FALSE(hasIcon(a)) << "the command waited for its render";
  EXPECT_TRUE(commands_.Busy()) << "the command asks whether its file is there, behind the hold";
  int turns = 0;
  auto other = spawn([&] {
    while (!hasIcon(a)) {
      ++turns;
      rt::Scheduler::current().currentThread()->Sleep(1);
    }
  });
  ASSERT_TRUE(stepUntil([&] { return turns >= 20; }));
  EXPECT_FALSE(hasIcon(a));

  hold.release();
  bool writing = false;
  ASSERT_TRUE(stepUntil([&] {
    writing = writing || Globals::IconThreadCount == 1;
    return hasIcon(a) && Globals::IconThreadCount == 0;
  }));
  EXPECT_TRUE(writing) << "the status line told of the icon being saved";
  ASSERT_TRUE(stepUntil([&] {
    return other->State() == rt::Thread::NotRunning &&
           hold.holder().State() == rt::Thread::NotRunning;
  }));
}

TEST_F(BrowserCommandsTest, InspectingTwiceBringsTheSameInspectorForward) {
  add({star("look/a.dst")});
  grid_->SelectAll();
  commands_.PreviewControl1_DoubleClick(grid_->SelectedItem());
  EXPECT_EQ(Globals::Inspected()->Count(), 0) << "the file is looked at off the GUI thread first";
  finishCommands(commands_);
  ASSERT_EQ(Globals::Inspected()->Count(), 1);
  const auto first = Globals::Inspected()->Values();
  commands_.Inspect();
  ASSERT_EQ(Globals::Inspected()->Count(), 1);
  EXPECT_EQ(Globals::Inspected()->Values()->operator[](0).ObjectValue().get(),
            (*first)[0].ObjectValue().get());
  auto p = grid_->SelectedItem().as<DST_Preview>();
  auto inspector = (*first)[0].ObjectValue().as<rt::Window>();
  EXPECT_EQ(inspector->Title(), p->Name());
  inspector->Close();
}

TEST_F(BrowserCommandsTest, FilesWhoseNamesDifferOnlyInCaseAreInspectedApart) {
  const auto lower = rt::New<DST_Preview>(rt::New<rt::FolderItem>(star("case/rose.dst")));
  const auto upper = rt::New<DST_Preview>(rt::New<rt::FolderItem>(star("case/Rose.dst")));
  commands_.Inspect(lower);
  commands_.Inspect(upper);
  finishCommands(commands_);
  ASSERT_EQ(Globals::Inspected()->Count(), 2);
  const auto inspectors = Globals::Inspected()->Values();
  for (const auto& window : *inspectors) window.ObjectValue().as<rt::Window>()->Close();
}

TEST_F(BrowserCommandsTest, TheContextualMenuFollowsTheSelection) {
  EXPECT_TRUE(commands_.ContextualMenuEntries().empty());
  add({star("menu/a.dst"), star("menu/b.dst")});
  grid_->canvas().setSelectedIndex(0);
  using Texts = std::vector<std::string>;
  auto texts = [this] {
    Texts t;
    for (const auto& e : commands_.ContextualMenuEntries()) t.push_back(e.text.toStdString());
    return t;
  };
  EXPECT_EQ(texts(), (Texts{"Inspect", "Reveal in Finder", "Launch with Editor",
                            "Save Preview Icon", "-", "Move to Trash"}));
  launchable_ = false;
  EXPECT_EQ(texts(),
            (Texts{"Inspect", "Reveal in Finder", "Save Preview Icon", "-", "Move to Trash"}));
  grid_->SelectAll();
  EXPECT_EQ(texts(), (Texts{"Save Preview Icons", "-", "Move to Trash"}));
}

// The menu is made with the launch caption known as it opens; the look-up of the selected
// design's application may answer while it is open and change the caption. The entry chosen
// still runs its command: Launch, which here tells that the file has gone.
TEST_F(BrowserCommandsTest, TheLaunchEntryLaunchesWhenTheCaptionChangesWhileTheMenuIsOpen) {
  const std::string a = star("caption/a.dst");
  add({a});
  grid_->canvas().setSelectedIndex(0);
  const auto entries = commands_.ContextualMenuEntries();
  ASSERT_EQ(entries.size(), 6u);
  const auto& launch = entries[2];
  caption_ = "Launch with Stitch & Edit";
  fs::remove(a);
  rt::ModalScript script;
  commands_.ContextualMenuAction(launch);
  finishCommands(commands_);
  ASSERT_EQ(script.records().size(), 1u) << "the launch entry did nothing";
  EXPECT_EQ(script.records()[0].message, "The file could not be found.");
}

TEST_F(BrowserCommandsTest, AContextualEntryRunsItsOwnCommand) {
  add({star("entry/a.dst"), star("entry/b.dst")});
  grid_->canvas().setSelectedIndex(0);
  const std::string one = "Are you sure you want to delete \"\u2068" +
                          grid_->SelectedItem().as<DST_Preview>()->Name().toStdString() +
                          "\u2069?\"";
  // What each entry did: Inspectors opened, the trash question asked (and cancelled).
  const struct {
    bool all;
    const char* entry;
    std::int64_t inspectors;
    std::string question;
  } rows[] = {
      {false, "Inspect", 1, ""},
      {false, "Move to Trash", 0, one},
      {true, "Move to Trash", 0, "Are you sure you want to delete 2 items?"},
      {true, "Inspect", 0, ""},
  };
  for (const auto& row : rows) {
    rt::ModalScript script;
    script.answer("Cancel");
    if (row.all) {
      grid_->SelectAll();
    } else {
      grid_->canvas().setSelectedIndex(0);
    }
    for (const auto& entry : commands_.ContextualMenuEntries()) {
      if (entry.text == rt::String(row.entry)) commands_.ContextualMenuAction(entry);
    }
    finishCommands(commands_);
    EXPECT_EQ(Globals::Inspected()->Count(), row.inspectors) << row.entry;
    ASSERT_EQ(script.records().size(), row.question.empty() ? 0u : 1u) << row.entry;
    if (!row.question.empty()) {
      EXPECT_EQ(script.records()[0].message.toStdString(), row.question);
    }
    const auto inspectors = Globals::Inspected()->Values();
    for (const auto& window : *inspectors) window.ObjectValue().as<rt::Window>()->Close();
    Globals::Inspected()->Clear();
  }
}

}  // namespace
