#include "os/coregraphics/CGDataProvider.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <new>

namespace os::cg {

OS_CG_TYPE_ID(CGDataProvider)

CGDataProviderRef CGDataProviderCreateWithBytes(const void* data, std::size_t size) {
  if (!data && size > 0) return nullptr;
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  return new CGDataProvider(std::vector<std::uint8_t>(bytes, bytes + size));
}

// Only a regular file is read, and only as many bytes as it had when it was opened: a device
// (/dev/zero) or a pipe would be read forever, or wait for a writer. Opening does not wait.
CGDataProviderRef CGDataProviderCreateWithFilename(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return nullptr;
  struct stat facts {};
  std::vector<std::uint8_t> bytes;
  bool read = ::fstat(fd, &facts) == 0 && S_ISREG(facts.st_mode) && facts.st_size >= 0 &&
              static_cast<std::uint64_t>(facts.st_size) <= kMaxProviderBytes;
  if (read) {
    try {
      bytes.resize(static_cast<std::size_t>(facts.st_size));
    } catch (const std::bad_alloc&) {
      read = false;
    }
  }
  std::size_t got = 0;
  while (read && got < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) read = false;
    if (n <= 0) break;  // the file has shrunk since: what is left is what it holds
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  if (!read) return nullptr;
  bytes.resize(got);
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
