#pragma once

#include <sys/types.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/threads/JobThread.h"

// Which file system a path lies on, by the mount table alone: the device of the mount whose
// mount point is the longest leading part of the path, without asking the file system itself,
// so a share that does not answer is told apart from the others without waiting on it. The table
// is read again when the kernel says it changed. Links within the path are not followed: a path
// through a link to another file system counts as the link's. GUI thread only.
class MountTable {
 public:
  MountTable();
  ~MountTable();
  MountTable(const MountTable&) = delete;
  MountTable& operator=(const MountTable&) = delete;

  // The device of the file system path lies on; 0 for a relative path or when no mount
  // holds it (no mount table).
  dev_t deviceOf(const std::string& path);

  // A mount table's text (as /proc/self/mountinfo gives it) as mount points and devices.
  static std::vector<std::pair<std::string, dev_t>> parse(const std::string& text);

 private:
  void readIfChanged();

  int fd_ = -1;
  bool read_ = false;
  std::vector<std::pair<std::string, dev_t>> mounts_;
};

// The threads that touch files for the application: one for each kind of work on each file
// system, made when first needed. A file system that stops answering (a share gone away) holds
// only its own threads, one of each kind, however many jobs wait for it; the others go on. The
// kinds keep a command from waiting behind the reads of a scan or of a tile, and neither waits
// behind a drawing (the render thread's). Each thread is an rt::JobThread: a cooperative caller
// sleeps while its job runs, and may leave it (withdrawn, unwound) even while the kernel holds
// it. Make, use and end it on the GUI thread.
class FileJobs {
 public:
  enum class Kind {
    reads,     // folder listings, headers and designs read
    commands,  // the commands' looks at their files, the applications they open with
  };

  FileJobs();
  ~FileJobs();
  FileJobs(const FileJobs&) = delete;
  FileJobs& operator=(const FileJobs&) = delete;

  // Runs a copy of job on the thread for its kind on path's file system (see rt::JobThread::run);
  // it captures by value.
  template <class F>
  auto run(Kind kind, const std::string& path, F&& job,
           std::optional<rt::JobThread::Duration> budget = std::nullopt) {
    return lane(kind, path).run(std::forward<F>(job), budget);
  }

  // The device of the file system path lies on, by the mount table (see MountTable).
  dev_t fileSystemOf(const std::string& path) { return mounts_.deviceOf(path); }

  // The job the cooperative thread waits for here, if any, is no longer wanted (see
  // rt::JobThread::withdraw).
  void withdraw(const rt::Thread& waiter);

  // How many threads there are now: one for each kind and file system used so far.
  std::size_t threadCount() const { return lanes_.size(); }

 private:
  rt::JobThread& lane(Kind kind, const std::string& path);

  MountTable mounts_;
  std::map<std::pair<Kind, dev_t>, std::unique_ptr<rt::JobThread>> lanes_;
};
