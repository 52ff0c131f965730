#include "thumbnailer/ThumbnailRequest.h"

#include <algorithm>
#include <cmath>
#include <string_view>

std::optional<ThumbnailRequest> ThumbnailRequest::parse(int argc, char** argv) {
  if (argc != 5 || std::string_view(argv[1]) != "-s") return std::nullopt;
  ThumbnailRequest request;
  const std::string_view size = argv[2];
  if (size.empty() || size.size() > 4 || !std::all_of(size.begin(), size.end(), ::isdigit))
    return std::nullopt;
  request.size = std::stoi(std::string(size));
  if (request.size < 1 || request.size > 4096) return std::nullopt;
  request.input = argv[3];
  request.output = argv[4];
  if (request.input.empty() || request.output.empty()) return std::nullopt;
  return request;
}

PictureSize fittedSize(double width, double height, int side) {
  // The renderer keeps a 2 mm margin around the design, in tenths of a millimetre.
  const double w = width * 10 + 20, h = height * 10 + 20;
  const auto shorter = [side](double a, double b) {
    return std::max(1, static_cast<int>(std::lround(side * a / b)));
  };
  if (!(w > 0 && h > 0)) return {side, side};
  return w >= h ? PictureSize{side, shorter(h, w)} : PictureSize{shorter(w, h), side};
}
