/*
 * Checks a PreviewPicture's dimensions against its buffer before handing it to os::encodePng.
 */
#include "thumbnailer/PngEncoder.h"

#include "engine/PreviewPicture.h"
#include "os/PngWriter.h"

std::vector<std::uint8_t> encodePng(const PreviewPicture& picture) {
  // Each row needs 4 bytes per pixel: width 10 needs a stride of at least 40, and with height 5 at
  // least 200 bytes.
  if (picture.width <= 0 || picture.height <= 0 || picture.stride < 4 * picture.width ||
      picture.pixels.size() <
          static_cast<std::size_t>(picture.stride) * static_cast<std::size_t>(picture.height))
    return {};
  return os::encodePng(picture.pixels.data(), picture.width, picture.height,
                       static_cast<std::size_t>(picture.stride), {});
}
