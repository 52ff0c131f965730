#pragma once

#include <cstdint>

namespace os {

// The most pixels the program draws into one picture: 64 megapixels, 256 MB at four bytes a
// pixel. A larger picture is refused before anything is read or allocated for it.
inline constexpr std::int64_t kMaxPicturePixels = std::int64_t{64} << 20;

}  // namespace os
