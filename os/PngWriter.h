#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace os {

// A picture of premultiplied blue, green, red, alpha pixels (`stride` bytes a row) as a PNG
// file's bytes: straight RGBA, each colour taken apart from its alpha, with the text keys in
// the order given. Empty when it cannot be encoded.
std::vector<std::uint8_t> encodePng(const std::uint8_t* bgra, int width, int height,
                                    std::size_t stride,
                                    const std::vector<std::pair<std::string, std::string>>& keys);

}  // namespace os
