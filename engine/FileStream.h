#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

// An opened regular file, read in one piece: a reader learns the size first, so that it can
// refuse a file whose records it cannot hold before reading anything, then takes the bytes
// with one system call rather than one a record. The bytes are copied, not mapped, so a file
// cut short by another program while it is read gives a short read, never a fault.
//
// The same stream can stand over bytes already in memory, so that the readers can be driven
// without a file.
class FileStream {
 public:
  FileStream(const FileStream&) = delete;
  FileStream& operator=(const FileStream&) = delete;
  ~FileStream();

  // A stream over `bytes`, which must outlive it.
  static std::unique_ptr<FileStream> overBytes(std::span<const uint8_t> bytes);

  // How a stream over a descriptor takes its bytes: as pread(2) does, the count read (0 at the
  // end) or -1 with errno set.
  using Pread = ssize_t (*)(int fd, void* buffer, size_t count, off_t offset);
  // A stream over the opened descriptor `fd` of `size` bytes, which it closes, reading through
  // `pread`: the system's, or one that fails as a disk or a mount can.
  static std::unique_ptr<FileStream> overDescriptor(int fd, uint64_t size, Pread pread = ::pread);

  uint64_t size() const { return size_; }

  // Reads up to `count` bytes from `offset` into `buffer`; answers how many were read (fewer
  // when the file ends first, as when it shrank since it was opened), or none when the system
  // reports a read error: a failing disk or a dropped mount is not the end of the file.
  std::optional<uint64_t> read(uint64_t offset, uint8_t* buffer, uint64_t count) const;

 private:
  friend std::unique_ptr<FileStream> OpenFILEFromFolderItem(const std::string& path);
  FileStream(int fd, const uint8_t* bytes, uint64_t size, Pread pread = nullptr)
      : fd_(fd), bytes_(bytes), size_(size), pread_(pread) {}

  int fd_;
  const uint8_t* bytes_;
  uint64_t size_;
  Pread pread_;
};

// Opens the regular file at a POSIX path for reading; null when it does not open (missing,
// unreadable, or not a regular file: a folder or a device holds no design).
std::unique_ptr<FileStream> OpenFILEFromFolderItem(const std::string& path);
