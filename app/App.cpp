#include "app/App.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <QSettings>
#include <utility>

#include "app/CrashReport.h"
#include "platform/corefoundation/CFBundle.h"
#include "platform/corefoundation/CFURL.h"
#include "platform/corefoundation/LaunchServices.h"
#include "previews/EventBus.h"
#include "previews/FileJob.h"
#include "previews/Globals.h"
#include "previews/Localize.h"
#include "previews/Maker.h"
#include "runtime/threads/Scheduler.h"
#include "runtime/ui/ShowURL.h"

namespace {

// The desktop knows this application by the name of its desktop entry.
constexpr const char* kOwnIdentifier = "org.brodelle.Brodelle.desktop";
constexpr std::uint32_t kAllRoles = 0xFFFFFFFF;
// Below a file that is no folder: nothing can be made there.
constexpr const char* kNoSettingsFolder = "/dev/null/settings";
// The design drawn for designs that cannot be shown, in the bundle's Resources folder.
constexpr const char* kFallbackName = "AlertIcon.DST";

bool showPage(const char* page) {
  rt::ShowURL(Maker::PageURL(page));
  return true;
}

}  // namespace

App::App(int& argc, char** argv) : rt::Application(argc, argv) {
  ApplicationServices::setInstance(this);
  // Brodelle keeps no settings, and neither may Qt on its behalf (the folder dialog records its
  // history): user settings go to a folder that cannot exist, so they live in memory only.
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, kNoSettingsFolder);
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, kNoSettingsFolder);
}

App::~App() {
  ApplicationServices::setInstance(nullptr);
}

rt::Ref<rt::FolderItem> App::ResourceFolder() const {
  return ResourceFolderOf(ExecutableFile());
}

rt::Ref<rt::FolderItem> App::ResourceFolderOf(const rt::Ref<rt::FolderItem>& executable) {
  rt::Ref<rt::FolderItem> resources = executable->Parent()->Parent()->Child("Resources");
  return resources && resources->Exists() ? resources : nullptr;
}

// Nothing here needs the window fix-ups of another program's plug-in: this desktop's window
// system gives the windows what they need. The fallback design is read as every design is, on
// the render thread, so the window answers while the installation's folder is looked at.
void App::Open() {
  rt::Ref<rt::FolderItem> executable = ExecutableFile();
  if (!executable) throw rt::NilObjectException();
  fallback_->reading = true;
  fallback_->path = executable->path().parent_path().parent_path() / "Resources" / kFallbackName;
  const rt::Ref<rt::Thread> reader =
      runInBackground([fallback = fallback_, path = executable->path()] {
        // Every waiter is woken on every way out, the thread's unwinding included.
        const auto done = qScopeGuard([&fallback] {
          fallback->reader = nullptr;
          fallback->reading = false;
          fallback->waiters.wakeAll();
        });
        fallback->design = runFileJob(FileJobs::Kind::reads, path.native(), [path] {
          const rt::Ref<rt::FolderItem> resources = ResourceFolderOf(rt::New<rt::FolderItem>(path));
          return resources ? ReadAlertDST(resources) : nullptr;
        });
      });
  // Its body runs at the scheduler's next pass, after this.
  fallback_->reader = reader.get();
}

rt::Ref<hoopkit::EM_File> App::AlertDST() const {
  rt::Scheduler* scheduler = rt::Scheduler::currentOrNull();
  rt::Thread* self = scheduler ? scheduler->currentThread() : nullptr;
  const std::shared_ptr<Fallback> fallback = fallback_;
  // Woken by the read's end, or unwound from the wait.
  while (self && fallback->reading && self != fallback->reader) fallback->waiters.wait();
  if (!fallback->design && !fallback->reading && !fallback->path.empty() &&
      !std::exchange(fallback->told, true))
    tellFallbackMissing(fallback->path);
  return fallback->design;
}

// A file of the program's own that is missing or damaged is told once, from the event loop;
// what needs it goes on without it.
void App::tellFallbackMissing(const std::filesystem::path& path) {
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [where = rt::isolated(rt::String(path.native()))] {
        rt::Application::guarded([&] {
          Globals::Alert("A file of Brodelle's own could not be read.",
                         "\"" + where +
                             "\" is missing or damaged. Designs that cannot be shown are listed "
                             "without a picture. Installing Brodelle again puts the file back.",
                         nullptr);
        });
      },
      Qt::QueuedConnection);
}

void App::Activate() {
  Event_Bus::Ebus()->publish("AppActivate", rt::Variant());
}

void App::Deactivate() {
  Event_Bus::Ebus()->publish("AppDeactivate", rt::Variant());
}

void App::OpenDocument(rt::Ref<rt::FolderItem> item) {
  Event_Bus::Ebus()->publish("AppOpenDocument", rt::Variant(item));
}

rt::Ref<hoopkit::EM_File> App::ReadAlertDST(const rt::Ref<rt::FolderItem>& resources) {
  rt::Ref<rt::FolderItem> file = resources->Child(kFallbackName);
  if (!file) return nullptr;
  auto design = rt::New<hoopkit::EM_File>(file, 0);
  return design->Error() == 0 ? design : nullptr;
}

bool App::_Help_Contact_Action() {
  return showPage(Maker::kContactPage);
}

bool App::_Help_More_Action() {
  return showPage(Maker::kMorePage);
}

bool App::_Help_Web_Action() {
  return showPage(Maker::kHomePage);
}

bool App::showAbout() {
  if (!win_About) {
    closedAbout_ = nullptr;
    win_About = rt::New<Window_About>();
    win_About->CloseEvent.attach([this] {
      // The window is still inside its own close, so it is let go of only later.
      closedAbout_ = win_About;
      win_About = nullptr;
    });
  }
  win_About->Show();
  return true;
}

bool App::UnhandledException(rt::RuntimeException& error) {
  auto window = rt::New<Window_Crash>(CrashReport::Build(error, CrashReport::Gather()));
  crashWindows_.push_back(window);
  window->Show();
  return true;
}

App::Editor App::EditorFor(const std::string& path) {
  Editor editor;
  try {
    rt::Ref<rt::FolderItem> app =
        LaunchServices::FindAppForItem(rt::New<rt::FolderItem>(path), kAllRoles);
    if (!app) return editor;
    editor.name = app->DisplayName();
    auto bundle = CoreFoundation::CFBundle::NewCFBundleFromURL(rt::New<CoreFoundation::CFURL>(app));
    if (!bundle) return editor;
    rt::Ref<CoreFoundation::CFType> id = bundle->InfoDictionaryValue("CFBundleIdentifier");
    editor.own = id && id->VariantValue().StringValue() == kOwnIdentifier;
  } catch (const std::exception&) {
    // Any failure on the way leaves what was found so far.
  }
  return editor;
}

rt::String App::DST_EditorString(const Editor& editor) {
  if (!editor.name) return Localize::kLOC_Launch_External();
  return Localize::kLOC_Launch_External2() + *editor.name;
}
