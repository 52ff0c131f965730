/*
 * Writes the given lines as the "xx" catalogue into a temporary folder named after the process id.
 * It then points the localized strings at that folder and language. The destructor clears both
 * settings before removing the folder.
 */
#include "support/Catalogue.h"

#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "runtime/core/LocalizedStrings.h"

Catalogue::Catalogue(const std::string& lines)
    : folder_(std::filesystem::temp_directory_path() /
              ("catalogue-" + std::to_string(::getpid()))) {
  std::filesystem::create_directories(folder_);
  // Binary mode keeps the catalogue lines byte for byte in the file.
  std::ofstream(folder_ / "xx.strings", std::ios::binary) << lines;
  rt::LocalizedStrings::setCatalogueFolder(folder_);
  rt::LocalizedStrings::setUserLanguages(std::vector<std::string>{"xx"});
}

Catalogue::~Catalogue() {
  rt::LocalizedStrings::setCatalogueFolder(std::nullopt);
  rt::LocalizedStrings::setUserLanguages(std::nullopt);
  std::filesystem::remove_all(folder_);
}
