#pragma once

#include <cstdint>
#include <memory>
#include <string>

// The bytes of one regular file, mapped read-only so a design is read in one pass without a
// system call per record and without copying. A file too large to map still opens: it reports
// its size with no bytes, and the reader decides that its records cannot be held.
class MappedFile {
 public:
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  ~MappedFile();

  uint64_t size() const { return size_; }
  // Null when the file is empty or could not be mapped.
  const uint8_t* bytes() const { return bytes_; }

 private:
  friend std::unique_ptr<MappedFile> OpenFILEFromFolderItem(const std::string& path);
  MappedFile(const uint8_t* bytes, uint64_t size) : bytes_(bytes), size_(size) {}

  const uint8_t* bytes_;
  uint64_t size_;
};

// Opens the regular file at a POSIX path for reading; null when it does not open (missing,
// unreadable, or not a regular file: a folder or a device has no design bytes).
std::unique_ptr<MappedFile> OpenFILEFromFolderItem(const std::string& path);
