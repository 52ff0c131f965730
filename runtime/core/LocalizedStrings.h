#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "runtime/core/String.h"

namespace rt {

// The localised-string lookup. A translation is a catalogue file
// <folder>/<language>.strings, where <folder> is the bundle's Resources/Localizable unless a
// test names another. Each line of a catalogue is a key, a tab and the text (UTF-8); "\n",
// "\t" and "\\" in the text stand for a line feed, a tab and a backslash; empty lines and
// lines starting with '#' are skipped. Nothing is cached: each lookup reads the catalogue
// again, so a translation put in place is used from the next lookup on.
class LocalizedStrings {
 public:
  // The text of key in language, or defaultText when no catalogue holds the key. An empty
  // language means the user's languages, in the order of preference the desktop gives.
  static String lookup(const String& key, const String& defaultText, const String& language);

  // The folder catalogues are read from; nullopt returns to the bundle's.
  static void setCatalogueFolder(std::optional<std::filesystem::path> folder);

  // The user's languages in order of preference, as "fr-FR", "fr"...: the desktop's, unless
  // a test names others (nullopt returns to the desktop's).
  static std::vector<std::string> userLanguages();
  static void setUserLanguages(std::optional<std::vector<std::string>> languages);

 private:
  static std::optional<std::filesystem::path> catalogueFolder();
  static std::optional<String> find(const std::filesystem::path& catalogue, const String& key);
};

}  // namespace rt
