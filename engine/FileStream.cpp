#include "engine/FileStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>

FileStream::~FileStream() {
  ::close(fd_);
}

uint64_t FileStream::read(uint64_t offset, uint8_t* buffer, uint64_t count) const {
  uint64_t done = 0;
  while (done < count) {
    const ssize_t n = pread(fd_, buffer + done, count - done, off_t(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += uint64_t(n);
  }
  return done;
}

std::unique_ptr<FileStream> OpenFILEFromFolderItem(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return nullptr;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  std::unique_ptr<FileStream> file(new (std::nothrow) FileStream(fd, uint64_t(st.st_size)));
  if (!file) ::close(fd);
  return file;
}
