#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "os/corefoundation/CFData.h"
#include "os/corefoundation/CFURL.h"
#include "os/coregraphics/CGObject.h"

namespace os::cg {

CFTypeID CGDataProviderGetTypeID();

// A read-only run of bytes that images and documents read from.
class CGDataProvider : public CGObject {
 public:
  explicit CGDataProvider(std::vector<std::uint8_t> bytes) noexcept
      : CGObject(CGDataProviderGetTypeID()), bytes_(std::move(bytes)) {}

  const std::vector<std::uint8_t>& bytes() const noexcept { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
};

using CGDataProviderRef = CGDataProvider*;

// A provider of a copy of size bytes at data; null for a null address with a size.
CGDataProviderRef CGDataProviderCreateWithBytes(const void* data, std::size_t size);
// The most bytes a provider reads from a file.
inline constexpr std::uint64_t kMaxProviderBytes = std::uint64_t{1} << 30;

// A provider of a regular file's bytes as they are now; null when the file cannot be read, is
// not a regular file or holds more than kMaxProviderBytes.
CGDataProviderRef CGDataProviderCreateWithFilename(const std::filesystem::path& path);
// A provider of a copy of the data's bytes; null for null data.
CGDataProviderRef CGDataProviderCreateWithCFData(CFDataRef data);
// A provider of the bytes of the file a file URL names; null for any other URL.
CGDataProviderRef CGDataProviderCreateWithURL(CFURLRef url);

}  // namespace os::cg
