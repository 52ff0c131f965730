#include "os/coregraphics/CGDataProvider.h"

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

}  // namespace os::cg
