#include "previews/FileJobs.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>

namespace {

// A mount point as the table writes it: space, tab, newline and backslash as three octal
// digits after a backslash.
std::string unescaped(const std::string& field) {
  std::string out;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size()) {
      const std::string digits = field.substr(i + 1, 3);
      if (digits.find_first_not_of("01234567") == std::string::npos) {
        out += static_cast<char>(std::stoi(digits, nullptr, 8));
        i += 3;
        continue;
      }
    }
    out += field[i];
  }
  return out;
}

bool holds(const std::string& mountPoint, const std::string& path) {
  if (mountPoint == "/") return true;
  return path.starts_with(mountPoint) &&
         (path.size() == mountPoint.size() || path[mountPoint.size()] == '/');
}

}  // namespace

MountTable::MountTable() : fd_(::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC)) {}

MountTable::~MountTable() {
  if (fd_ >= 0) ::close(fd_);
}

std::vector<std::pair<std::string, dev_t>> MountTable::parse(const std::string& text) {
  std::vector<std::pair<std::string, dev_t>> mounts;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    // mount id, parent id, major:minor, root, mount point, ...
    std::istringstream fields(line);
    std::string id, parent, device, root, point;
    if (!(fields >> id >> parent >> device >> root >> point)) continue;
    unsigned major = 0, minor = 0;
    if (std::sscanf(device.c_str(), "%u:%u", &major, &minor) != 2) continue;
    mounts.emplace_back(unescaped(point), makedev(major, minor));
  }
  return mounts;
}

// The kernel marks the open table with a priority event when a mount comes or goes.
void MountTable::readIfChanged() {
  if (fd_ < 0) return;
  pollfd changed{fd_, POLLPRI, 0};
  if (read_ && (::poll(&changed, 1, 0) <= 0 || !(changed.revents & (POLLPRI | POLLERR)))) return;
  std::string text;
  char buffer[8192];
  if (::lseek(fd_, 0, SEEK_SET) != 0) return;
  for (;;) {
    const ssize_t n = ::read(fd_, buffer, sizeof buffer);
    if (n <= 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  mounts_ = parse(text);
  read_ = true;
}

dev_t MountTable::deviceOf(const std::string& path) {
  if (!path.starts_with('/')) return 0;
  readIfChanged();
  // The longest mount point that holds the path; of those mounted on one place, the last.
  const std::pair<std::string, dev_t>* best = nullptr;
  for (const auto& mount : mounts_) {
    if (holds(mount.first, path) && (!best || mount.first.size() >= best->first.size()))
      best = &mount;
  }
  return best ? best->second : 0;
}

FileJobs::FileJobs() = default;
FileJobs::~FileJobs() = default;

rt::JobThread& FileJobs::lane(Kind kind, const std::string& path) {
  std::unique_ptr<rt::JobThread>& lane = lanes_[{kind, mounts_.deviceOf(path)}];
  if (!lane) lane = std::make_unique<rt::JobThread>();
  return *lane;
}

void FileJobs::withdraw(const rt::Thread& waiter) {
  for (auto& [key, lane] : lanes_) lane->withdraw(waiter);
}
