/*
 * Each lookup chains the pieces in order: catalogueFolder picks the folder, userLanguages or the
 * given language picks the candidates, withBaseLanguages adds base languages, and find scans one
 * catalogue file per candidate until one holds the key. Two function-local statics hold the test
 * overrides that setCatalogueFolder and setUserLanguages write and the getters read first.
 */
#include "runtime/core/LocalizedStrings.h"

#include <QLocale>
#include <fstream>

#include "runtime/core/Bundle.h"

namespace rt {

namespace {

std::optional<std::filesystem::path>& overriddenFolder() {
  static std::optional<std::filesystem::path> folder;
  return folder;
}

std::optional<std::vector<std::string>>& overriddenLanguages() {
  static std::optional<std::vector<std::string>> languages;
  return languages;
}

std::string unescaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A backslash as the last character is kept as it stands; after any other backslash, "n" and
    // "t" become a line feed and a tab, and every other character stands for itself, so "\\" gives
    // one backslash.
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    char next = text[++i];
    out += next == 'n' ? '\n' : next == 't' ? '\t' : next;
  }
  return out;
}

// A language name may only name a file of the catalogue folder.
bool usableLanguage(const std::string& language) {
  // Rejecting these keeps the catalogue path a single file inside the folder.
  if (language.empty() || language == "." || language == "..") return false;
  return language.find('/') == std::string::npos && language.find('\0') == std::string::npos;
}

// The language itself, then its base language ("fr" for "fr-FR" or "fr_FR").
std::vector<std::string> withBaseLanguages(const std::vector<std::string>& languages) {
  std::vector<std::string> out;
  for (const std::string& language : languages) {
    out.push_back(language);
    // cut > 0 keeps "-FR" from giving an empty base; duplicates stay, so ["fr-FR", "fr"] tries
    // fr-FR, fr, fr.
    std::size_t cut = language.find_first_of("-_");
    if (cut != std::string::npos && cut > 0) out.push_back(language.substr(0, cut));
  }
  return out;
}

}  // namespace

String LocalizedStrings::lookup(const String& key, const String& defaultText,
                                const String& language) {
  std::optional<std::filesystem::path> folder = catalogueFolder();
  if (!folder) return defaultText;
  std::vector<std::string> languages =
      language.empty() ? userLanguages() : std::vector<std::string>{language.toStdString()};
  for (const std::string& candidate : withBaseLanguages(languages)) {
    if (!usableLanguage(candidate)) continue;
    // A missing or unreadable file yields nullopt from find, so the next candidate is tried; the
    // first catalogue holding the key wins.
    if (auto text = find(*folder / (candidate + ".strings"), key)) return *text;
  }
  return defaultText;
}

void LocalizedStrings::setCatalogueFolder(std::optional<std::filesystem::path> folder) {
  overriddenFolder() = std::move(folder);
}

std::vector<std::string> LocalizedStrings::userLanguages() {
  if (overriddenLanguages()) return *overriddenLanguages();
  std::vector<std::string> out;
  for (const QString& language : QLocale::system().uiLanguages()) {
    out.push_back(language.toStdString());
  }
  return out;
}

void LocalizedStrings::setUserLanguages(std::optional<std::vector<std::string>> languages) {
  overriddenLanguages() = std::move(languages);
}

std::optional<std::filesystem::path> LocalizedStrings::catalogueFolder() {
  if (overriddenFolder()) return overriddenFolder();
  Ref<FolderItem> resources = Bundle::ResourcesFolder();
  // Without a Resources folder there is no catalogue folder, and lookup answers defaultText.
  if (!resources) return std::nullopt;
  return resources->path() / "Localizable";
}

std::optional<String> LocalizedStrings::find(const std::filesystem::path& catalogue,
                                             const String& key) {
  std::ifstream in(catalogue, std::ios::binary);
  std::string line;
  const std::string& wanted = key.bytes();
  while (std::getline(in, line)) {
    // Dropping a trailing '\r' lets CRLF catalogues match; the key is the bytes before the first
    // tab, and later tabs belong to the text.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line.front() == '#') continue;
    std::size_t tab = line.find('\t');
    if (tab == std::string::npos || std::string_view(line).substr(0, tab) != wanted) continue;
    return String(unescaped(std::string_view(line).substr(tab + 1)));
  }
  return std::nullopt;
}

}  // namespace rt
