/*
 * Parses a thumbnailer command line of exactly four arguments after the program name.
 */
#include "thumbnailer/ThumbnailRequest.h"

#include <algorithm>
#include <string_view>

std::optional<ThumbnailRequest> ThumbnailRequest::parse(int argc, char** argv) {
  if (argc != 5 || std::string_view(argv[1]) != "-s") return std::nullopt;
  ThumbnailRequest request;
  const std::string_view size = argv[2];
  // At most four digits keeps stoi within range; 9999 passes here but fails the 4096 bound below.
  if (size.empty() || size.size() > 4 || !std::all_of(size.begin(), size.end(), ::isdigit))
    return std::nullopt;
  request.size = std::stoi(std::string(size));
  if (request.size < 1 || request.size > 4096) return std::nullopt;
  request.input = argv[3];
  request.output = argv[4];
  if (request.input.empty() || request.output.empty()) return std::nullopt;
  return request;
}
