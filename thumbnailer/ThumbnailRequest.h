#pragma once

#include <optional>
#include <string>

struct PictureSize {
  int width;
  int height;
};

// What a thumbnail service asks for: "-s SIZE INPUT OUTPUT".
struct ThumbnailRequest {
  int size = 0;
  std::string input;
  std::string output;

  // The request in the arguments; none when they are not of that form or the size is not a
  // whole number from 1 to 4096.
  static std::optional<ThumbnailRequest> parse(int argc, char** argv);
};

// A picture of a design `width` by `height` millimetres with its margin, its longer side
// `side` pixels.
PictureSize fittedSize(double width, double height, int side);
