// Takes the input as a path in each of FolderItem's three forms and checks that an item, once
// made, gives the same item back from each of its forms.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "runtime/core/FolderItem.h"

namespace {

using rt::FolderItem;
using Mode = FolderItem::PathMode;

void check(bool holds) {
  if (!holds) std::abort();
}

void checkRoundTrips(const FolderItem& item) {
  // Each form is made once: the URL form asks the file system and GLib.
  const rt::String absoluteForm = item.AbsolutePath(), shellForm = item.ShellPath(),
                   urlForm = item.URLPath();
  const std::string& shell = shellForm.bytes();
  check(!shell.empty() && shell.front() == '/');
  check(urlForm.bytes().starts_with("file:///"));
  for (const auto& [text, mode] :
       {std::pair{&absoluteForm, Mode::Absolute}, std::pair{&shellForm, Mode::Shell},
        std::pair{&urlForm, Mode::URL}}) {
    const rt::Ref<FolderItem> again = rt::GetFolderItem(*text, mode);
    check(!again.isNil() && again->ShellPath().bytes() == shell);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const rt::String text(std::string(reinterpret_cast<const char*>(data), size));
  for (Mode mode : {Mode::Absolute, Mode::Shell, Mode::URL}) {
    const rt::Ref<FolderItem> item = rt::GetFolderItem(text, mode);
    if (!item.isNil()) checkRoundTrips(*item);
  }
  return 0;
}
