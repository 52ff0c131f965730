#pragma once

#include <filesystem>

// A new, empty folder under the temporary folder, named from the pattern ("name-XXXXXX").
std::filesystem::path MakeTemporaryFolder(const char* pattern);
