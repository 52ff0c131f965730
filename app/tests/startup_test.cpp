// The start-up in one process: the failures that stop it before the application exists, then
// one whole run with documents on the command line.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QMainWindow>
#include <QMenuBar>
#include <QTimer>
#include <QToolBar>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/BrowserCommands.h"
#include "app/MenuBar1.h"
#include "app/Startup.h"
#include "app/Window_Preview.h"
#include "previews/EventBus.h"
#include "previews/FT_Embroidery.h"
#include "previews/Globals.h"
#include "runtime/core/Bundle.h"
#include "runtime/plugins/PluginEntrypoints.h"
#include "runtime/ui/MenuItem.h"
#include "runtime/ui/ModalScript.h"
#include "windows/Window_Picture.h"

namespace {

namespace fs = std::filesystem;

class StartupTest : public ::testing::Test {
 protected:
  ~StartupTest() override {
    rt::Bundle::setExecutableFile(std::nullopt);
    fs::remove_all(root_);
  }

  // Stands the program in a bundle of its own with what the test puts there.
  void useBundle(const fs::path& root) { rt::Bundle::setExecutableFile(root / "bin/brodelle"); }

  int run(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "brodelle");
    std::vector<char*> argv;
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    return Startup::Main(static_cast<int>(arguments.size()), argv.data(),
                         [this](const std::string& message) { reports_.push_back(message); });
  }

  fs::path root_ = fs::temp_directory_path() / ("startup-test-" + std::to_string(getpid()));
  std::vector<std::string> reports_;
};

TEST_F(StartupTest, AMissingEngineStopsTheStartWithAMessageAndExitCodeOne) {
  fs::create_directories(root_ / "bin");
  useBundle(root_);
  EXPECT_EQ(run({}), 1);
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_NE(reports_[0].find("missing"), std::string::npos) << reports_[0];
  EXPECT_NE(reports_[0].find((root_ / "Plugins/libhoopkit.so").string()), std::string::npos);
  EXPECT_EQ(rt::Application::instance(), nullptr);
}

TEST_F(StartupTest, AFileThatIsNoEngineStopsTheStartTheSameWay) {
  fs::create_directories(root_ / "Plugins");
  std::ofstream(root_ / "Plugins/libhoopkit.so") << "not a library";
  useBundle(root_);
  EXPECT_EQ(run({}), 1);
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_NE(reports_[0].find("could not be loaded"), std::string::npos) << reports_[0];
  EXPECT_EQ(rt::Application::instance(), nullptr);
}

// Starts a timer when the first document is opened.
struct WatchStarter : rt::Object, rt::Introspectable {
  explicit WatchStarter(QTimer& timer) : timer(timer) {}
  void EventBus_AppOpenDocument() {
    if (!timer.isActive()) timer.start(20);
  }
  QTimer& timer;
  RT_METHODS({"EventBus_AppOpenDocument", &WatchStarter::EventBus_AppOpenDocument})
};

// What the whole run saw, once tiles had been drawn.
struct Seen {
  bool engineBound = false, fileTypes = false, appIsTheApplication = false;
  bool menuBarInstalled = false, windowHasMenusAndToolbar = false;
  int tiles = 0, drawn = 0;
};

TEST_F(StartupTest, DocumentsOnTheCommandLineBecomeTilesOfTheMainWindow) {
  useBundle(BRODELLE_BUNDLE);
  const fs::path designs = fs::path(BRODELLE_TEST_DATA) / "designs";
  Seen seen;
  // The run ends itself once the grid holds the folder's design and the opened file, drawn.
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    rt::Ref<Window_Preview> window = Window_Preview::Instance();
    seen.tiles = window->PreviewControl1->ObjectCount();
    if (seen.tiles < 2) return;
    window->PreviewControl1->SelectAll();  // the grid hands its items out by selection
    seen.drawn = 0;
    for (const auto& item : window->PreviewControl1->SelectedItems()) {
      seen.drawn += !item->currentImage().isNil();
    }
    if (seen.drawn < 2) return;
    seen.engineBound = rt::pluginEntrypoint(rt::PluginEntrypoint::EM_File_Constructor) != nullptr;
    seen.fileTypes = !FT_Embroidery::TajimaDST().isNil();
    seen.appIsTheApplication = dynamic_cast<App*>(rt::Application::instance()) != nullptr;
    seen.menuBarInstalled = rt::Application::instance()->MenuBar() == MenuBar1::Instance();
    QMainWindow* shown = window->mainWindow();
    seen.windowHasMenusAndToolbar = shown->menuWidget() && shown->findChild<QToolBar*>();
    watch.stop();
    window->Close();
  });
  // The first document starts the watch: the event loop exists from then on.
  auto starter = rt::New<WatchStarter>(watch);
  Event_Bus::Ebus()->subscribe("AppOpenDocument", rt::Variant(starter));
  EXPECT_EQ(run({designs.string(), (designs / "Star.EXP").string()}), 0);
  Event_Bus::Ebus()->unsubscribe("AppOpenDocument", rt::Variant(starter));
  EXPECT_TRUE(reports_.empty());
  EXPECT_TRUE(seen.engineBound);
  EXPECT_TRUE(seen.fileTypes);
  EXPECT_TRUE(seen.appIsTheApplication);
  EXPECT_TRUE(seen.menuBarInstalled);
  EXPECT_TRUE(seen.windowHasMenusAndToolbar);
  // The folder gives its one DST file; the file opened by name is shown whatever its type.
  EXPECT_EQ(seen.tiles, 2);
  EXPECT_EQ(seen.drawn, 2);
}

// Quit from the File menu closes every window first; an Inspector closed on the way out must
// not keep the program from ending.
TEST_F(StartupTest, QuitFromTheFileMenuEndsTheRunWithAnInspectorOpen) {
  useBundle(BRODELLE_BUNDLE);
  const fs::path designs = fs::path(BRODELLE_TEST_DATA) / "designs";
  bool inspectorShown = false;
  bool inspected = false;
  int ticksSinceInspect = 0;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    rt::Ref<Window_Preview> window = Window_Preview::Instance();
    if (window->PreviewControl1->ObjectCount() < 1) return;
    window->PreviewControl1->SelectAll();
    if (!std::exchange(inspected, true)) {
      window->commands().Inspect(window->PreviewControl1->SelectedItem());
      return;
    }
    // The Inspector opens once its file has been looked at off the GUI thread; the quit comes
    // then, or after a generous while without it (a failure).
    const rt::Variant key = Globals::InspectedKey(
        window->PreviewControl1->SelectedItem().as<DST_Preview>()->Unique_Identifier());
    rt::Ref<Window_Picture> inspector =
        Globals::Inspected()->Lookup(key, rt::Variant()).ObjectValue().as<Window_Picture>();
    inspectorShown = inspector && inspector->Visible();
    if (!inspectorShown && ++ticksSinceInspect < 3000) return;
    watch.stop();
    MenuBar1::Instance()->Find("FileQuit")->choose();
  });
  auto starter = rt::New<WatchStarter>(watch);
  Event_Bus::Ebus()->subscribe("AppOpenDocument", rt::Variant(starter));
  EXPECT_EQ(run({(designs / "Star.DST").string()}), 0);
  Event_Bus::Ebus()->unsubscribe("AppOpenDocument", rt::Variant(starter));
  EXPECT_TRUE(reports_.empty());
  EXPECT_TRUE(inspectorShown);
}

// A name that is no text in any encoding, as "Open with" hands it to a first start: the tile is
// the design, and Trash moves that very file.
TEST_F(StartupTest, AFileNamedInBytesThatAreNoTextIsShownAndTrashedByThatName) {
  const fs::path data = root_ / "data";
  fs::create_directories(data);
  const char* dataBefore = std::getenv("XDG_DATA_HOME");
  const std::string savedData = dataBefore ? dataBefore : "";
  setenv("XDG_DATA_HOME", data.c_str(), 1);
  const fs::path file = root_ / "rose \xff.dst";
  fs::copy_file(fs::path(BRODELLE_TEST_DATA) / "designs" / "Star.DST", file);
  useBundle(BRODELLE_BUNDLE);
  std::string shownPath;
  bool kosher = false, found = false, trashing = false;
  rt::ModalScript script;
  script.answer("Yes");
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    rt::Ref<Window_Preview> window = Window_Preview::Instance();
    if (!trashing) {
      if (window->PreviewControl1->ObjectCount() < 1) return;
      window->PreviewControl1->SelectAll();
      auto p = window->PreviewControl1->SelectedItem().as<DST_Preview>();
      shownPath = p->myFolderItem->ShellPath().bytes();
      found = p->myFolderItem->Exists();
      kosher = p->isKosher();
      window->commands().Trash();
      trashing = true;
    } else if (!window->commands().Busy()) {
      watch.stop();
      window->Close();
    }
  });
  auto starter = rt::New<WatchStarter>(watch);
  Event_Bus::Ebus()->subscribe("AppOpenDocument", rt::Variant(starter));
  EXPECT_EQ(run({file.string()}), 0);
  Event_Bus::Ebus()->unsubscribe("AppOpenDocument", rt::Variant(starter));
  if (savedData.empty()) {
    unsetenv("XDG_DATA_HOME");
  } else {
    setenv("XDG_DATA_HOME", savedData.c_str(), 1);
  }
  EXPECT_EQ(shownPath, file.string());
  EXPECT_TRUE(found);
  EXPECT_TRUE(kosher);
  EXPECT_FALSE(fs::exists(file));
  EXPECT_TRUE(fs::exists(data / "Trash/files" / file.filename()));
  EXPECT_EQ(script.records().size(), 1u) << "only the question, no alert";
}

// Every file under root, by path.
std::set<std::string> filesUnder(const fs::path& root) {
  std::set<std::string> files;
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(root, error); !error && it != fs::end(it);
       it.increment(error)) {
    if (!it->is_directory()) files.insert(it->path().string());
  }
  return files;
}

// With a home of its own, Find Files through the real folder dialog and Save Preview Icon leave
// nothing new in the home but thumbnails.
TEST_F(StartupTest, FindFilesAndSavePreviewWriteNothingButThumbnails) {
  const fs::path home = root_ / "home";
  const std::vector<std::pair<const char*, fs::path>> places = {
      {"HOME", home},
      {"XDG_CONFIG_HOME", home / ".config"},
      {"XDG_CACHE_HOME", home / ".cache"},
      {"XDG_DATA_HOME", home / ".local/share"}};
  std::vector<std::pair<const char*, std::string>> saved;
  for (const auto& [name, place] : places) {
    fs::create_directories(place);
    const char* before = std::getenv(name);
    saved.emplace_back(name, before ? before : "");
    setenv(name, place.c_str(), 1);
  }
  const fs::path designs = root_ / "designs";
  fs::create_directories(designs);
  fs::copy_file(fs::path(BRODELLE_TEST_DATA) / "designs" / "Star.DST", designs / "star.dst");
  useBundle(BRODELLE_BUNDLE);
  const std::set<std::string> before = filesUnder(home);

  bool asked = false, chosen = false, saving = false;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
      dialog->setDirectory(QString::fromStdString(designs.string()));
      dialog->selectFile(QString::fromStdString(designs.string()));
      QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
      chosen = true;
      return;
    }
    rt::Ref<Window_Preview> window = Window_Preview::Instance();
    if (!asked) {
      asked = true;
      // Outside the watch, whose own timer does not fire inside it while the dialog is up.
      QTimer::singleShot(0, [] { MenuBar1::Instance()->Find("FileOpenFolder")->choose(); });
    } else if (!chosen) {
      return;
    } else if (!saving && window->PreviewControl1->ObjectCount() == 1) {
      window->PreviewControl1->SelectAll();
      window->commands().SavePreviews();
      saving = true;
    } else if (saving && !filesUnder(home / ".cache/thumbnails").empty()) {
      watch.stop();
      window->Close();
    }
  });
  auto starter = rt::New<WatchStarter>(watch);
  Event_Bus::Ebus()->subscribe("AppOpenDocument", rt::Variant(starter));
  // A document on the command line starts the watch; the folder itself comes through the dialog.
  EXPECT_EQ(run({(designs / "star.dst").string()}), 0);
  Event_Bus::Ebus()->unsubscribe("AppOpenDocument", rt::Variant(starter));
  for (const auto& [name, value] : saved) {
    if (value.empty()) {
      unsetenv(name);
    } else {
      setenv(name, value.c_str(), 1);
    }
  }
  EXPECT_TRUE(chosen);
  std::vector<std::string> added;
  for (const std::string& file : filesUnder(home)) {
    if (!before.contains(file)) added.push_back(file);
  }
  ASSERT_FALSE(added.empty()) << "no thumbnail was written";
  for (const std::string& file : added) {
    EXPECT_EQ(file.rfind((home / ".cache/thumbnails/").string(), 0), 0u) << file;
  }
}

}  // namespace
