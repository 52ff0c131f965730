#include "engine/MappedFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <new>

MappedFile::~MappedFile() {
  if (bytes_) munmap(const_cast<uint8_t*>(bytes_), size_);
}

std::unique_ptr<MappedFile> OpenFILEFromFolderItem(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return nullptr;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  const uint64_t size = static_cast<uint64_t>(st.st_size);
  const uint8_t* bytes = nullptr;
  if (size > 0) {
    void* map = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (map != MAP_FAILED) {
      madvise(map, size, MADV_SEQUENTIAL);
      bytes = static_cast<const uint8_t*>(map);
    }
  }
  ::close(fd);
  std::unique_ptr<MappedFile> file(new (std::nothrow) MappedFile(bytes, size));
  if (!file && bytes) munmap(const_cast<uint8_t*>(bytes), size);
  return file;
}
