#include "app/App.h"

#include <QSettings>

#include "app/CrashReport.h"
#include "platform/corefoundation/CFBundle.h"
#include "platform/corefoundation/CFURL.h"
#include "platform/corefoundation/LaunchServices.h"
#include "previews/EventBus.h"
#include "previews/Localize.h"
#include "previews/Maker.h"
#include "runtime/ui/ShowURL.h"

namespace {

// The desktop knows this application by the name of its desktop entry.
constexpr const char* kOwnIdentifier = "org.brodelle.Brodelle.desktop";
constexpr std::uint32_t kAllRoles = 0xFFFFFFFF;
// Below a file that is no folder: nothing can be made there.
constexpr const char* kNoSettingsFolder = "/dev/null/settings";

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

void App::Open() {
  // Nothing here needs the window fix-ups of another program's plug-in: this desktop's window
  // system gives the windows what they need.
  alertDST_ = ReadAlertDST(ResourceFolder());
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
  rt::Ref<rt::FolderItem> file = resources->Child("AlertIcon.DST");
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

bool App::isEditorFor(const rt::Ref<rt::FolderItem>& f) {
  try {
    rt::Ref<rt::FolderItem> app = LaunchServices::FindAppForItem(f, kAllRoles);
    auto bundle = CoreFoundation::CFBundle::NewCFBundleFromURL(rt::New<CoreFoundation::CFURL>(app));
    if (!bundle) throw rt::NilObjectException();
    rt::Ref<CoreFoundation::CFType> id = bundle->InfoDictionaryValue("CFBundleIdentifier");
    if (!id) throw rt::NilObjectException();
    return id->VariantValue().StringValue() == kOwnIdentifier;
  } catch (const std::exception&) {
    return false;
  }
}

rt::String App::DST_EditorString(const rt::Ref<rt::FolderItem>& f) {
  try {
    if (rt::Ref<rt::FolderItem> app = LaunchServices::FindAppForItem(f, kAllRoles)) {
      return Localize::kLOC_Launch_External2() + app->DisplayName();
    }
  } catch (const std::exception&) {
    // Any failure on the way gives the general caption.
  }
  return Localize::kLOC_Launch_External();
}
