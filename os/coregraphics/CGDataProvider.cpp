#include "os/coregraphics/CGDataProvider.h"

#include <climits>
#include <fstream>
#include <iterator>

namespace os::cg {

OS_CG_TYPE_ID(CGDataProvider)

CGDataProviderRef CGDataProviderCreateWithBytes(const void* data, std::size_t size) {
  if (!data && size > 0) return nullptr;
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  return new CGDataProvider(std::vector<std::uint8_t>(bytes, bytes + size));
}

CGDataProviderRef CGDataProviderCreateWithFilename(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return nullptr;
  std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                  std::istreambuf_iterator<char>()};
  if (in.bad()) return nullptr;
  return new CGDataProvider(std::move(bytes));
}

CGDataProviderRef CGDataProviderCreateWithCFData(CFDataRef data) {
  if (!data) return nullptr;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(CFDataGetLength(data)));
  CFDataGetBytes(data, CFRange{0, static_cast<CFIndex>(bytes.size())}, bytes.data());
  return new CGDataProvider(std::move(bytes));
}

CGDataProviderRef CGDataProviderCreateWithURL(CFURLRef url) {
  if (!url) return nullptr;
  std::vector<std::uint8_t> path(PATH_MAX + 1);
  if (!CFURLGetFileSystemRepresentation(url, true, path.data(), static_cast<CFIndex>(path.size())))
    return nullptr;
  return CGDataProviderCreateWithFilename(reinterpret_cast<const char*>(path.data()));
}

}  // namespace os::cg
