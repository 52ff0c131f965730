#include "app/App.h"

App::App(int& argc, char** argv) : rt::Application(argc, argv) {
  ApplicationServices::setInstance(this);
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
  alertDST_ = ReadAlertDST(ResourceFolder());
}

rt::Ref<hoopkit::EM_File> App::ReadAlertDST(const rt::Ref<rt::FolderItem>& resources) {
  rt::Ref<rt::FolderItem> file = resources->Child("AlertIcon.DST");
  if (!file) return nullptr;
  auto design = rt::New<hoopkit::EM_File>(file, 0);
  return design->Error() == 0 ? design : nullptr;
}
