/*
 * Reads design bytes from memory or from an opened regular file. A stream with descriptor -1
 * copies from its held bytes; otherwise it loops over the stored pread. OpenFILEFromFolderItem
 * validates the path and passes ownership of the descriptor to overDescriptor.
 */
#include "engine/FileStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

FileStream::~FileStream() {
  if (fd_ >= 0) ::close(fd_);
}

std::unique_ptr<FileStream> FileStream::overBytes(std::span<const uint8_t> bytes) {
  return std::unique_ptr<FileStream>(new FileStream(-1, bytes.data(), bytes.size()));
}

std::unique_ptr<FileStream> FileStream::overDescriptor(int fd, uint64_t size, Pread pread) {
  std::unique_ptr<FileStream> file(new (std::nothrow) FileStream(fd, nullptr, size, pread));
  // If the nothrow allocation fails, no stream owns the descriptor, so it is closed here.
  if (!file) ::close(fd);
  return file;
}

std::optional<uint64_t> FileStream::read(uint64_t offset, uint8_t* buffer, uint64_t count) const {
  if (fd_ < 0) {
    // Example: size 10, offset 8, count 5 copies 2 bytes; an offset at or past the end gives 0.
    const uint64_t n = offset < size_ ? std::min(count, size_ - offset) : 0;
    if (n > 0) std::memcpy(buffer, bytes_ + offset, n);
    return n;
  }
  uint64_t done = 0;
  while (done < count) {
    const ssize_t n = pread_(fd_, buffer + done, count - done, off_t(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    done += uint64_t(n);
  }
  return done;
}

std::unique_ptr<FileStream> OpenFILEFromFolderItem(const std::string& path) {
  // The system would read the path only up to a zero byte, which names another file.
  if (path.find('\0') != std::string::npos) return nullptr;
  // O_NONBLOCK keeps opening a FIFO from waiting before fstat refuses it.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return nullptr;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  return FileStream::overDescriptor(fd, uint64_t(st.st_size));
}
