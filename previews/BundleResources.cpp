#include "previews/BundleResources.h"

#include <charconv>
#include <sstream>
#include <string>

#include "runtime/core/Bundle.h"
#include "runtime/core/ScriptRunner.h"
#include "runtime/threads/Readable.h"

namespace {

rt::Ref<rt::Picture> cached(rt::Ref<rt::Picture>& slot, const char* file) {
  if (slot) return slot;
  rt::Ref<rt::FolderItem> resources = rt::Bundle::ResourcesFolder();
  if (!resources) return nullptr;
  rt::Ref<rt::FolderItem> child = resources->Child(file);
  slot = rt::Picture::Open(child);
  return slot;
}

void runScript(const char* name, const std::vector<rt::Variant>& params,
               std::string* output = nullptr, const std::vector<std::string>& environment = {}) {
  rt::Ref<rt::FolderItem> resources =
      rt::Bundle::ExecutableFile()->Parent()->Parent()->Child("Resources");
  // On a cooperative thread the others run while the script does; the main context waits.
  rt::ScriptRunner::Run(resources->Child(name), params, &rt::waitUntilReadable, output,
                        environment);
}

}  // namespace

#define BUNDLE_PICTURE(name)           \
  rt::Ref<rt::Picture> name() {        \
    static rt::Ref<rt::Picture> slot;  \
    return cached(slot, #name ".png"); \
  }

BUNDLE_PICTURE(FinderIcon32)
BUNDLE_PICTURE(Icon3)
BUNDLE_PICTURE(AlertCautionIcon64)
BUNDLE_PICTURE(TexturedSliderThumbN)
BUNDLE_PICTURE(TexturedSliderThumbP)
BUNDLE_PICTURE(TexturedSliderTrackLeft)
BUNDLE_PICTURE(TexturedSliderTrackFill)
BUNDLE_PICTURE(TexturedSliderTrackRight)
BUNDLE_PICTURE(TexturedSliderPhotoSmall)
BUNDLE_PICTURE(TexturedSliderPhotoLarge)
BUNDLE_PICTURE(GenericFolderIconLG)
BUNDLE_PICTURE(SpinnerFlat2)
BUNDLE_PICTURE(TopShadow)
BUNDLE_PICTURE(Launch32a)
BUNDLE_PICTURE(Eye32a)
#undef BUNDLE_PICTURE

void LoadBundlePictures() {
  for (auto* picture :
       {&FinderIcon32, &Icon3, &AlertCautionIcon64, &TexturedSliderThumbN, &TexturedSliderThumbP,
        &TexturedSliderTrackLeft, &TexturedSliderTrackFill, &TexturedSliderTrackRight,
        &TexturedSliderPhotoSmall, &TexturedSliderPhotoLarge, &GenericFolderIconLG, &SpinnerFlat2,
        &TopShadow, &Launch32a, &Eye32a})
    (void)picture();
}

void x_Reveal(const std::vector<rt::Variant>& params, const std::vector<std::string>& environment) {
  runScript("TL_Reveal.scpt", params, nullptr, environment);
}

std::vector<bool> x_Trash(const std::vector<rt::Variant>& params) {
  std::string told;
  runScript("TL_Trash.scpt", params, &told);
  // One position a line, 1 for the first parameter; anything else is no news of a file.
  std::vector<bool> moved(params.size(), false);
  std::istringstream lines(told);
  for (std::string line; std::getline(lines, line);) {
    std::size_t position = 0;
    const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), position);
    if (error == std::errc() && end == line.data() + line.size() && position >= 1 &&
        position <= moved.size()) {
      moved[position - 1] = true;
    }
  }
  return moved;
}
