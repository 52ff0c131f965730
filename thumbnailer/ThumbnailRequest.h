#pragma once

#include <optional>
#include <string>

// What a thumbnail service asks for: "-s SIZE INPUT OUTPUT".
struct ThumbnailRequest {
  int size = 0;
  std::string input;
  std::string output;

  // The request in the arguments; none when they are not of that form or the size is not a
  // whole number from 1 to 4096.
  static std::optional<ThumbnailRequest> parse(int argc, char** argv);
};
