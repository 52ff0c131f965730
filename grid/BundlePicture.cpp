/*
 * Goes up two folders from the executable to Resources and opens "<name>.png" there; any missing
 * step answers nil.
 */
#include "grid/BundlePicture.h"

#include "runtime/ui/Application.h"

rt::Ref<rt::Picture> BundlePicture(const rt::String& name) {
  auto* app = rt::Application::instance();
  if (!app) return nullptr;
  auto exe = app->ExecutableFile();
  if (!exe || !exe->Parent() || !exe->Parent()->Parent()) return nullptr;
  auto resources = exe->Parent()->Parent()->Child("Resources");
  if (!resources) return nullptr;
  auto file = resources->Child(rt::String(name.bytes() + ".png"));
  return file ? rt::Picture::Open(file) : nullptr;
}
