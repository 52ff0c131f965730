/*
 * Serves the bundle's pictures through one generated function each, with every function caching in
 * its own static slot. Pictures are found through rt::Bundle::ResourcesFolder. Scripts are run
 * through rt::ScriptRunner from a path built off the executable's location. x_Trash feeds its
 * paths to the script on standard input and reads back which files were moved.
 */
#include "previews/BundleResources.h"

#include <charconv>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>

#include "runtime/core/Bundle.h"
#include "runtime/core/Exceptions.h"
#include "runtime/core/ScriptRunner.h"
#include "runtime/threads/Readable.h"

namespace {

// A filled slot is answered at once. Otherwise the slot takes whatever Open gives, so a nil result
// leaves it empty and the next call tries again. A missing Resources folder returns nil without
// touching the slot.
rt::Ref<rt::Picture> cached(rt::Ref<rt::Picture>& slot, const char* file) {
  if (slot) return slot;
  rt::Ref<rt::FolderItem> resources = rt::Bundle::ResourcesFolder();
  if (!resources) return nullptr;
  rt::Ref<rt::FolderItem> child = resources->Child(file);
  slot = rt::Picture::Open(child);
  return slot;
}

void runScript(const char* name, const std::vector<rt::Variant>& params,
               std::string* output = nullptr, const std::string* input = nullptr,
               const std::vector<std::string>& environment = {}) {
  rt::Ref<rt::FolderItem> executable = rt::Bundle::ExecutableFile();
  // Raises the NilObjectException the header promises, since there is no path to build without the
  // executable.
  if (!executable) throw rt::NilObjectException();
  // Named, not looked up: nothing here touches the file system on the GUI thread.
  const std::filesystem::path script =
      executable->path().parent_path().parent_path() / "Resources" / name;
  // On a cooperative thread the others run while the script does; the main context waits.
  rt::ScriptRunner::Run(rt::New<rt::FolderItem>(script), params, &rt::waitUntilReadable, output,
                        input, environment);
}

}  // namespace

// Each expansion defines its own function-local static, so every picture has a separate cache
// slot.
#define BUNDLE_PICTURE_FILE(function, file) \
  rt::Ref<rt::Picture> function() {         \
    static rt::Ref<rt::Picture> slot;       \
    return cached(slot, file);              \
  }
#define BUNDLE_PICTURE(name) BUNDLE_PICTURE_FILE(name, #name ".png")
#define BUNDLE_PICTURE_AT_2X(name) BUNDLE_PICTURE_FILE(name##At2x, #name "@2x.png")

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

BUNDLE_PICTURE_AT_2X(FinderIcon32)
BUNDLE_PICTURE_AT_2X(AlertCautionIcon64)
BUNDLE_PICTURE_AT_2X(GenericFolderIconLG)
BUNDLE_PICTURE_AT_2X(Launch32a)
BUNDLE_PICTURE_AT_2X(Eye32a)
#undef BUNDLE_PICTURE_AT_2X
#undef BUNDLE_PICTURE
#undef BUNDLE_PICTURE_FILE

void LoadBundlePictures() {
  // The functions share one type, so a single loop can call each through its pointer; the answers
  // are dropped because every call fills its own slot.
  for (auto* picture : {&FinderIcon32,
                        &Icon3,
                        &AlertCautionIcon64,
                        &TexturedSliderThumbN,
                        &TexturedSliderThumbP,
                        &TexturedSliderTrackLeft,
                        &TexturedSliderTrackFill,
                        &TexturedSliderTrackRight,
                        &TexturedSliderPhotoSmall,
                        &TexturedSliderPhotoLarge,
                        &GenericFolderIconLG,
                        &SpinnerFlat2,
                        &TopShadow,
                        &Launch32a,
                        &Eye32a,
                        &FinderIcon32At2x,
                        &AlertCautionIcon64At2x,
                        &GenericFolderIconLGAt2x,
                        &Launch32aAt2x,
                        &Eye32aAt2x})
    (void)picture();
}

// Passes params and environment through unchanged; the reveal script's output is not read.
void x_Reveal(const std::vector<rt::Variant>& params, const std::vector<std::string>& environment) {
  runScript("TL_Reveal.scpt", params, nullptr, nullptr, environment);
}

std::vector<bool> x_Trash(const std::vector<std::string>& paths) {
  std::string input;
  for (const std::string& path : paths) {
    input += path;
    // Each path ends in a NUL byte, which a POSIX path cannot contain: "/a" and "/b" go as /a,
    // NUL, /b, NUL.
    input += '\0';
  }
  std::string told;
  runScript("TL_Trash.scpt", {}, &told, &input);
  // "moved <position>" a line, 1 for the first path; a file the answer does not say was moved
  // (kept, or not named at all by a script that failed) stays where it is.
  std::vector<bool> moved(paths.size(), false);
  std::istringstream lines(told);
  constexpr std::string_view kMoved = "moved ";
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with(kMoved)) continue;
    const char* first = line.data() + kMoved.size();
    const char* last = line.data() + line.size();
    std::size_t position = 0;
    const auto [end, error] = std::from_chars(first, last, position);
    // Only a whole number with nothing after it, from 1 to the count of paths, marks a file. With
    // three paths, "moved 2" sets moved[1], while "moved 0", "moved 4" and "moved 2x" are ignored.
    if (error == std::errc() && end == last && position >= 1 && position <= moved.size()) {
      moved[position - 1] = true;
    }
  }
  return moved;
}
