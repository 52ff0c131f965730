#include "app/BrowserCommands.h"

#include <sys/stat.h>

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QObject>
#include <algorithm>
#include <optional>
#include <unordered_set>

#include "app/DesktopLaunch.h"
#include "previews/BundleResources.h"
#include "previews/DST_PreviewArray.h"
#include "previews/FileJob.h"
#include "previews/Globals.h"
#include "previews/Icon_Setter.h"
#include "previews/Localize.h"
#include "previews/ThreadPoolManager.h"
#include "runtime/core/Exceptions.h"
#include "runtime/threads/Scheduler.h"
#include "runtime/threads/Thread.h"
#include "runtime/ui/Activation.h"
#include "runtime/ui/Application.h"
#include "windows/Window_Picture.h"

namespace {

// A design file is never a folder: its colon path is made without asking the file system.
std::vector<rt::Variant> scriptParams(const DST_Preview& p) {
  return {rt::Variant(rt::String(rt::FolderItem::colonPath(p.myFolderItem->path(), false)))};
}

// The busy cursor over the application's windows for as long as it lives.
class BusyCursor {
 public:
  BusyCursor() { QApplication::setOverrideCursor(Qt::BusyCursor); }
  ~BusyCursor() {
    if (qApp) QApplication::restoreOverrideCursor();
  }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
};

// A command's background part, under the busy cursor from its start until its body has
// returned or unwound. A command withdrawn from its file's job (a newer command came while it
// waited) ends quietly.
class CommandThread : public rt::Thread {
 public:
  explicit CommandThread(std::function<void()> body) : body_(std::move(body)) { busy_.emplace(); }

 protected:
  void Event_Run() override {
    struct Done {
      std::optional<BusyCursor>& busy;
      ~Done() { busy.reset(); }
    } done{busy_};
    try {
      body_();
    } catch (const rt::JobWithdrawn&) {
      // A newer command took its place.
    }
  }

 private:
  std::function<void()> body_;
  std::optional<BusyCursor> busy_;
};

}  // namespace

BrowserCommands::BrowserCommands(PreviewControl& grid, QWidget* window, WindowHooks hooks)
    : grid_(grid), window_(window), hooks_(std::move(hooks)), posts_(std::make_unique<QObject>()) {}

BrowserCommands::~BrowserCommands() {
  for (const rt::Ref<rt::Thread>& thread : running_) {
    try {
      thread->Kill();
    } catch (const rt::RuntimeException&) {
      // Only the main context kills; a thread ending this window leaves them to the scheduler.
    }
  }
}

bool BrowserCommands::Busy() const {
  return std::any_of(running_.begin(), running_.end(), [](const rt::Ref<rt::Thread>& thread) {
    return thread->State() != rt::Thread::NotRunning;
  });
}

void BrowserCommands::inBackground(std::function<void()> work) {
  std::erase_if(running_, [](const rt::Ref<rt::Thread>& thread) {
    return thread->State() == rt::Thread::NotRunning;
  });
  // The newest command is the one wanted: an older one still waiting on its file (a share that
  // does not answer) does nothing when the file answers. A helper program under way (Trash) is
  // waited on by no file job and goes on.
  for (const rt::Ref<rt::Thread>& older : running_) EngineRenderer::Withdraw(*older);
  auto thread = rt::New<CommandThread>(std::move(work));
  running_.push_back(thread);
  thread->Run();
}

void BrowserCommands::post(std::function<void()> call) {
  QMetaObject::invokeMethod(
      posts_.get(), [call = std::move(call)] { rt::Application::guarded(call); },
      Qt::QueuedConnection);
}

void BrowserCommands::reportMissing(const DST_Preview& p) const {
  Globals::Alert("The file could not be found.",
                 "\"" + rt::isolated(p.myFolderItem ? p.myFolderItem->ShellPath() : p.Name()) +
                     "\" was moved or deleted since it was added.",
                 window_);
}

void BrowserCommands::Inspect() {
  Inspect(grid_.SelectedItem());
}

// Whether the file is still there is asked off the GUI thread (a share that does not answer
// holds up no window); the Inspector opens from the event loop once it is known.
void BrowserCommands::Inspect(const rt::Ref<PreviewableObject>& item) {
  rt::Ref<DST_Preview> p = item.as<DST_Preview>();
  if (!p || showInspector(*p)) return;
  if (!p->myFolderItem) {
    reportMissing(*p);
    return;
  }
  inBackground([this, p, path = p->myFolderItem->path().native()] {
    const bool there = fileThere(path);
    post([this, p, there] {
      if (there)
        openInspector(p);
      else
        reportMissing(*p);
    });
  });
}

bool BrowserCommands::showInspector(const DST_Preview& p) const {
  const rt::Variant key = Globals::InspectedKey(p.Unique_Identifier());
  if (!Globals::Inspected()->HasKey(key)) return false;
  Globals::Inspected()->Value(key).ObjectValue().as<Window_Picture>()->Show();
  return true;
}

void BrowserCommands::openInspector(const rt::Ref<DST_Preview>& p) const {
  if (showInspector(*p)) return;  // opened meanwhile, by a second Inspect
  rt::Ref<Window_Picture> inspector = Window_Picture::Create(p);
  if (inspector->Failed()) return;
  inspector->setTitle(p->Name());
  inspector->Show();
}

bool BrowserCommands::fileThere(const std::string& path) {
  return runFileJob(FileJobs::Kind::commands, path, [path] {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
  });
}

// Whether the file is still there is asked off the GUI thread, as the file manager is shown it:
// a share that does not answer holds up no window, and a drawing holds up no command.
void BrowserCommands::Reveal() {
  rt::Ref<DST_Preview> p = grid_.SelectedItem().as<DST_Preview>();
  if (!p) return;
  if (!p->myFolderItem) {
    reportMissing(*p);
    return;
  }
  // The token is made now, on the command's own input.
  inBackground([this, p, params = scriptParams(*p), path = p->myFolderItem->path().native(),
                environment = rt::Activation::forLaunch().entries()] {
    if (fileThere(path))
      x_Reveal(params, environment);
    else
      post([this, p] { reportMissing(*p); });
  });
}

// Whether the file is still there, which application opens it, and its start are all asked off
// the GUI thread: a share or a desktop database that does not answer holds up no window.
void BrowserCommands::Launch() {
  rt::Ref<DST_Preview> p = grid_.SelectedItem().as<DST_Preview>();
  if (!p) return;
  if (!p->myFolderItem) {
    reportMissing(*p);
    return;
  }
  // The environment is made now, on the command's own input.
  inBackground([this, p, path = p->myFolderItem->path().native(),
                environment = rt::Activation::forLaunch()] {
    const DesktopLaunch::Outcome outcome = runFileJob(
        FileJobs::Kind::commands, path,
        [path, environment] { return DesktopLaunch::OpenWithDefault(path, environment); });
    if (outcome == DesktopLaunch::Outcome::missing) {
      post([this, p] { reportMissing(*p); });
    } else if (outcome == DesktopLaunch::Outcome::noApplication) {
      post([this, p] {
        Globals::Alert("The file could not be opened.",
                       "No application that opens \"" + rt::isolated(p->myFolderItem->Name()) +
                           "\" could be started.",
                       window_);
      });
    }
  });
}

// The icons are drawn and written by an icon writer on the pool, for one design as for many: the
// render of a dense design takes seconds, and the command only hands the work over. Whether the
// files are still there is asked off the GUI thread first.
void BrowserCommands::SavePreviews() {
  const int count = grid_.SelectionCount();
  if (count == 0) return;
  std::vector<rt::Ref<DST_Preview>> designs;
  if (count == 1) {
    rt::Ref<DST_Preview> p = grid_.SelectedItem().as<DST_Preview>();
    if (!p) return;
    if (!p->myFolderItem) {
      reportMissing(*p);
      return;
    }
    designs.push_back(p);
  } else {
    for (const auto& item : grid_.SelectedItems()) {
      rt::Ref<DST_Preview> p = item.as<DST_Preview>();
      if (p && p->myFolderItem) designs.push_back(p);
    }
  }
  std::vector<std::string> paths;
  paths.reserve(designs.size());
  for (const auto& p : designs) paths.push_back(p->myFolderItem->path().native());
  inBackground([this, designs, paths = std::move(paths), one = count == 1] {
    // Each file on its own file system's thread: a share that does not answer holds up only
    // the command that waits on it.
    std::vector<bool> there;
    there.reserve(paths.size());
    for (const std::string& path : paths) there.push_back(fileThere(path));
    // One design that is gone is reported, as the other commands do; in a selection, a file
    // gone since it was added is left out, as the icon writer needs every file it gets.
    if (one && !there.front()) {
      post([this, p = designs.front()] { reportMissing(*p); });
      return;
    }
    auto list = rt::New<DST_PreviewArray>();
    for (std::size_t k = 0; k < designs.size(); ++k) {
      if (there[k]) list->Append(designs[k]);
    }
    ThreadPoolManager::Queue(rt::New<Icon_Setter>(list));
  });
}

bool BrowserCommands::confirmTrash(const std::vector<rt::Ref<DST_Preview>>& designs) const {
  rt::String message = Localize::kLOC_SureYouWantToDelete() + " ";
  rt::String explanation;
  if (designs.size() == 1) {
    message += "\"" + rt::isolated(designs[0]->Name()) + "?\"";
    explanation = Localize::kLOC_Item_WillBeMovedToTrash();
  } else {
    message += rt::String(std::to_string(designs.size())) + " " + Localize::kLOC_Items() + "?";
    explanation = Localize::kLOC_Items_WillBeMovedToTrash();
  }
  return Globals::MsgDialog(window_, message, explanation);
}

void BrowserCommands::Trash() {
  const int count = grid_.SelectionCount();
  if (count == 0) return;
  if (count == 1 && !grid_.SelectedItem().as<DST_Preview>()) return;
  std::vector<rt::Ref<DST_Preview>> designs;
  for (const rt::Ref<PreviewableObject>& item : grid_.SelectedItems())
    if (rt::Ref<DST_Preview> design = item.as<DST_Preview>()) designs.push_back(design);
  if (designs.empty() || !confirmTrash(designs)) return;
  trashInBackground(designs);
}

// One run of the trash script for the whole selection; only a file the script tells it moved
// went to the trash (one missing from its place may never have been found), and the tile of
// any other stays.
void BrowserCommands::trashInBackground(const std::vector<rt::Ref<DST_Preview>>& designs) {
  inBackground([this, designs] {
    std::vector<std::string> paths;
    for (const auto& p : designs) paths.push_back(p->myFolderItem->path().native());
    const std::vector<bool> moved = x_Trash(paths);
    std::vector<rt::Ref<DST_Preview>> trashed, stayed;
    for (std::size_t k = 0; k < designs.size(); ++k) {
      (moved[k] ? trashed : stayed).push_back(designs[k]);
    }
    removeTiles(trashed);
    hooks_.ShowMsg("");
    grid_.setLabel("");
    hooks_.SetButtons(0);
    if (!stayed.empty()) post([this, stayed] { reportStayed(stayed); });
  });
}

// By identity, since the grid may have changed while the script ran.
void BrowserCommands::removeTiles(const std::vector<rt::Ref<DST_Preview>>& designs) {
  std::unordered_set<const PreviewableObject*> gone;
  for (const auto& p : designs) gone.insert(p.get());
  PreviewCanvas& canvas = grid_.canvas();
  canvas.setSelectedIndex(-1);
  for (int index = canvas.objectCount() - 1; index >= 0; --index) {
    if (index < canvas.objectCount() && gone.contains(canvas.objects[index]->previewed().get())) {
      canvas.clear(index);
    }
    rt::yieldPoint();
  }
  grid_.ChangeSize();
}

void BrowserCommands::reportStayed(const std::vector<rt::Ref<DST_Preview>>& stayed) const {
  rt::String names;
  for (const auto& p : stayed) names += rt::isolated(p->myFolderItem->ShellPath()) + "\n";
  Globals::Alert("Some files could not be moved to the trash.",
                 "These files stay where they are:\n" + names, window_);
}

void BrowserCommands::SelectAll() {
  grid_.SelectAll();
  hooks_.SetButtons(2);
}

void BrowserCommands::Toolbar_Action(const rt::String& name) {
  if (name == "T_Find") {
    hooks_.OpenFolder();
  } else if (name == "T_Inspect") {
    Inspect();
  } else if (name == "T_Trash") {
    Trash();
  } else if (name == "T_Reveal") {
    Reveal();
  } else if (name == "T_Launch") {
    Launch();
  } else if (name == "T_Preview") {
    SavePreviews();
  }
}

void BrowserCommands::PreviewControl1_DoubleClick(const rt::Ref<PreviewableObject>& item) {
  if (item.as<DST_Preview>()) Inspect(item);
}

std::vector<BrowserCommands::MenuEntry> BrowserCommands::ContextualMenuEntries() const {
  const int count = grid_.SelectionCount();
  if (count == 0) return {};
  const MenuEntry separator{"-"};
  const MenuEntry trash{Localize::kLOC_Move_To_Trash(), &BrowserCommands::Trash};
  if (count > 1)
    return {{Localize::kLOC_Save_Previews(), &BrowserCommands::SavePreviews}, separator, trash};
  std::vector<MenuEntry> entries{
      {Localize::kLOC_Inspect(),
       static_cast<void (BrowserCommands::*)()>(&BrowserCommands::Inspect)},
      {Localize::kLOC_Reveal_In_Finder(), &BrowserCommands::Reveal}};
  if (hooks_.ShouldLaunchSelection())
    entries.push_back({hooks_.LaunchCaption(), &BrowserCommands::Launch});
  entries.insert(
      entries.end(),
      {{Localize::kLOC_Save_Preview(), &BrowserCommands::SavePreviews}, separator, trash});
  return entries;
}

// The entry's own command, on the selection as it is now.
void BrowserCommands::ContextualMenuAction(const MenuEntry& entry) {
  if (entry.command) (this->*entry.command)();
}

void BrowserCommands::PreviewControl1_HandleContextualMenu() {
  const std::vector<MenuEntry> entries = ContextualMenuEntries();
  if (entries.empty()) return;
  QMenu menu;
  for (std::size_t k = 0; k < entries.size(); ++k) {
    if (!entries[k].command) {
      menu.addSeparator();
    } else {
      // The launch entry names an application: an '&' in it is shown, not a shortcut mark.
      QString text = QString::fromStdString(entries[k].text.toStdString());
      menu.addAction(text.replace('&', QStringLiteral("&&")))->setData(static_cast<int>(k));
    }
  }
  if (QAction* chosen = menu.exec(QCursor::pos())) {
    ContextualMenuAction(entries[static_cast<std::size_t>(chosen->data().toInt())]);
  }
}
