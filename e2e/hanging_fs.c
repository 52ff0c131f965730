// A read-only FUSE file system that shows a folder and stops answering on command, as a share
// that has gone away does. While the control file exists, the operations its line names wait
// until it is gone, or for at most the seconds it gives after the name, counted from the later
// of the operation's start and the control file's last change (as a soft mount gives up; then
// the operation is done as usual):
//   read [s]   opening and reading files
//   list [s]   listing folders
//   all [s]    every operation, looking up a name included
// Each operation that starts to wait prints "waiting: <operation> <path>" on the standard
// error, so a test knows the program it drives has reached the share.
// usage: hanging_fs <folder shown> <control file> <mount point> [FUSE options...]
#define FUSE_USE_VERSION 31

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <fuse.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

static char shown[PATH_MAX];
static char control[PATH_MAX];

enum { kRead = 1, kList = 2, kAll = 4 };

// The kinds of operation that wait now, and for how long at most (0: without end) from when.
static int hangingNow(long* bound, double* changed) {
  FILE* f = fopen(control, "r");
  if (!f) return 0;
  struct stat st;
  if (changed && fstat(fileno(f), &st) == 0)
    *changed = (double)st.st_mtim.tv_sec + (double)st.st_mtim.tv_nsec / 1e9;
  char mode[16] = "";
  long seconds = 0;
  if (fscanf(f, "%15s %ld", mode, &seconds) < 1) mode[0] = 0;
  fclose(f);
  if (bound) *bound = seconds;
  if (strcmp(mode, "read") == 0) return kRead;
  if (strcmp(mode, "list") == 0) return kList;
  return kAll | kRead | kList;
}

static double secondsNow(void) {
  struct timespec t;
  clock_gettime(CLOCK_REALTIME, &t);
  return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

// Waits while the control file asks operations of this kind to wait. A test tool may look
// every few milliseconds: it answers nothing meanwhile, which is the point.
static void hang(int kind, const char* operation, const char* path) {
  long bound = 0;
  double changed = 0;
  if (!(hangingNow(&bound, &changed) & kind)) return;
  fprintf(stderr, "waiting: %s %s\n", operation, path);
  const double start = secondsNow();
  const struct timespec pause = {0, 10 * 1000 * 1000};
  while (hangingNow(&bound, &changed) & kind) {
    const double from = changed > start ? changed : start;
    if (bound > 0 && secondsNow() - from >= (double)bound) break;
    nanosleep(&pause, NULL);
  }
}

static void real(char* out, const char* path) {
  snprintf(out, PATH_MAX, "%s%s", shown, path);
}

static void* fsInit(struct fuse_conn_info* conn, struct fuse_config* cfg) {
  (void)conn;
  // Nothing kept by the kernel: every look-up, listing and read reaches the file system.
  cfg->entry_timeout = 0;
  cfg->attr_timeout = 0;
  cfg->negative_timeout = 0;
  cfg->direct_io = 1;
  cfg->use_ino = 1;
  return NULL;
}

static int fsGetattr(const char* path, struct stat* st, struct fuse_file_info* fi) {
  (void)fi;
  hang(kAll, "getattr", path);
  char p[PATH_MAX];
  real(p, path);
  return lstat(p, st) == 0 ? 0 : -errno;
}

static int fsAccess(const char* path, int mask) {
  hang(kAll, "access", path);
  char p[PATH_MAX];
  real(p, path);
  return access(p, mask) == 0 ? 0 : -errno;
}

static int fsReadlink(const char* path, char* buf, size_t size) {
  hang(kAll, "readlink", path);
  char p[PATH_MAX];
  real(p, path);
  const ssize_t n = readlink(p, buf, size - 1);
  if (n < 0) return -errno;
  buf[n] = 0;
  return 0;
}

static int fsOpendir(const char* path, struct fuse_file_info* fi) {
  (void)fi;
  hang(kList, "opendir", path);
  return 0;
}

static int fsReaddir(const char* path, void* buf, fuse_fill_dir_t fill, off_t offset,
                     struct fuse_file_info* fi, enum fuse_readdir_flags flags) {
  (void)offset;
  (void)fi;
  (void)flags;
  hang(kList, "readdir", path);
  char p[PATH_MAX];
  real(p, path);
  DIR* dir = opendir(p);
  if (!dir) return -errno;
  for (struct dirent* d; (d = readdir(dir));) {
    struct stat st = {.st_ino = d->d_ino, .st_mode = (mode_t)d->d_type << 12};
    if (fill(buf, d->d_name, &st, 0, 0)) break;
  }
  closedir(dir);
  return 0;
}

static int fsOpen(const char* path, struct fuse_file_info* fi) {
  hang(kRead, "open", path);
  if ((fi->flags & O_ACCMODE) != O_RDONLY) return -EROFS;
  char p[PATH_MAX];
  real(p, path);
  const int fd = open(p, O_RDONLY);
  if (fd < 0) return -errno;
  fi->fh = (uint64_t)fd;
  return 0;
}

static int fsRead(const char* path, char* buf, size_t size, off_t offset,
                  struct fuse_file_info* fi) {
  hang(kRead, "read", path);
  const ssize_t n = pread((int)fi->fh, buf, size, offset);
  return n < 0 ? -errno : (int)n;
}

static int fsRelease(const char* path, struct fuse_file_info* fi) {
  (void)path;
  close((int)fi->fh);
  return 0;
}

static const struct fuse_operations kOperations = {
    .init = fsInit,
    .getattr = fsGetattr,
    .access = fsAccess,
    .readlink = fsReadlink,
    .opendir = fsOpendir,
    .readdir = fsReaddir,
    .open = fsOpen,
    .read = fsRead,
    .release = fsRelease,
};

int main(int argc, char* argv[]) {
  if (argc < 4) {
    fprintf(stderr, "usage: %s <folder shown> <control file> <mount point> [FUSE options...]\n",
            argv[0]);
    return 2;
  }
  if (!realpath(argv[1], shown)) {
    perror(argv[1]);
    return 2;
  }
  snprintf(control, sizeof control, "%s", argv[2]);
  // FUSE's own arguments: the program's name, the mount point and the options after it.
  argv[2] = argv[0];
  return fuse_main(argc - 2, argv + 2, &kOperations, NULL);
}
