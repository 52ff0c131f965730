#pragma once

#include <cstdint>
#include <vector>

struct PreviewPicture;

// The picture as a PNG file's bytes: straight (not premultiplied) RGBA, each colour taken apart
// from its alpha as the thumbnail cache writes Save Preview's icons, so that both give a design
// the same icon. Empty when the picture cannot be encoded.
std::vector<std::uint8_t> encodePng(const PreviewPicture& picture);
