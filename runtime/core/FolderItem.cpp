#include "runtime/core/FolderItem.h"

#include <fcntl.h>
#if defined(BRODELLE_HAVE_OPENAT2)
#include <linux/openat2.h>
#endif
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QString>
#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fstream>
#include <system_error>
#include <utility>

#include "os/FileUri.h"
#include "runtime/core/FileTypes.h"

namespace fs = std::filesystem;

namespace rt {

namespace {

std::optional<struct stat> linkStatus(const fs::path& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return std::nullopt;
  return st;
}

bool isLink(const fs::path& path) {
  auto st = linkStatus(path);
  return st && S_ISLNK(st->st_mode);
}

// "." and "..", told by their bytes.
bool isDot(std::string_view name) {
  return name.size() == 1 && name[0] == '.';
}

bool isDotDot(std::string_view name) {
  return name.size() == 2 && name[0] == '.' && name[1] == '.';
}

bool isSingleName(std::string_view name) {
  return !name.empty() && !isDot(name) && !isDotDot(name) &&
         name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

// Every `from` in the text from `at` on made `to`, a run at a time.
void replaceAll(std::string& text, std::size_t at, char from, char to) {
  for (at = text.find(from, at); at != std::string::npos; at = text.find(from, at + 1)) {
    text[at] = to;
  }
}

// What the names of a path hold.
struct NameKinds {
  bool dots = false;      // a name "." or ".."
  bool repeated = false;  // an empty name between two slashes
};

// Where `what` first occurs in the path from `from` on; npos when it does not.
std::size_t search(std::string_view path, std::size_t from, std::string_view what) {
  const void* found = ::memmem(path.data() + from, path.size() - from, what.data(), what.size());
  return found ? static_cast<std::size_t>(static_cast<const char*>(found) - path.data())
               : std::string_view::npos;
}

// The path is absolute, so every name follows a slash. A name that starts with '.' is rare: the
// search stops at each one, and otherwise runs through the path at once.
NameKinds nameKinds(std::string_view path) {
  NameKinds kinds;
  kinds.repeated = search(path, 0, "//") != std::string_view::npos;
  const auto at = [&](std::size_t i) { return i < path.size() ? path[i] : '/'; };
  for (std::size_t dot = search(path, 0, "/."); dot != std::string_view::npos && !kinds.dots;
       dot = search(path, dot + 2, "/.")) {
    kinds.dots = at(dot + 2) == '/' || (at(dot + 2) == '.' && at(dot + 3) == '/');
  }
  return kinds;
}

// The absolute path with "." and ".." taken away by name, in place, as std::filesystem's
// lexically_normal() has it: repeated slashes become one, and a path that ended in a slash, "."
// or ".." ends in a slash, except a bare root. A path of slashes alone stays. Each name moves
// down over the slashes and names dropped before it, so nothing is written ahead of what is
// still to be read.
void normalizeLexically(std::string& path) {
  std::size_t start = path.find_first_not_of('/');
  if (start == std::string::npos) return;
  if (const NameKinds kinds = nameKinds(path); !kinds.dots && !kinds.repeated) return;
  std::size_t out = 0;
  bool endsInFolder = false;
  for (; start != std::string::npos; start = path.find_first_not_of('/', start)) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    const std::string_view name(path.data() + start, end - start);
    endsInFolder = end < path.size() || isDot(name) || isDotDot(name);
    if (isDotDot(name)) {
      out = std::string_view(path.data(), out).rfind('/');
      if (out == std::string_view::npos) out = 0;
    } else if (!isDot(name)) {
      path[out++] = '/';
      std::memmove(path.data() + out, path.data() + start, name.size());
      out += name.size();
    }
    start = end;
  }
  path.resize(out);
  if (out == 0 || endsInFolder) path += '/';
}

std::string lexicallyNormal(std::string_view absolute) {
  std::string normal(absolute);
  normalizeLexically(normal);
  return normal;
}

// Whether stat() can tell anything of the path: it exists, or it does not (ENOENT, ENOTDIR);
// nullopt when the look-up itself failed (a loop, no search permission, a name too long).
std::optional<bool> exists(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) == 0 || errno == EOVERFLOW) return true;
  if (errno == ENOENT || errno == ENOTDIR) return false;
  return std::nullopt;
}

// The path with every link followed, into a buffer of our own: asking realpath() to allocate
// costs a PATH_MAX buffer each call.
std::optional<std::string> realPath(const std::string& path) {
  char buffer[PATH_MAX];
  if (::realpath(path.c_str(), buffer)) return std::string(buffer);
  if (errno != ENAMETOOLONG) return std::nullopt;
  std::error_code ec;  // longer than PATH_MAX once resolved: the library walks it in pieces
  fs::path longer = fs::canonical(path, ec);
  if (ec) return std::nullopt;
  return std::move(longer).native();
}

// Where one name of a path starts and ends.
struct Name {
  std::size_t start, end;
};

// The first name of the path from `from` on, past any slashes; a path that ends in a slash
// ends with an empty name after the slash. nullopt when no name is left.
std::optional<Name> nextName(std::string_view path, std::size_t from) {
  const std::size_t start = path.find_first_not_of('/', from);
  if (start == std::string_view::npos) {
    const bool trailingSlash = from > 0 && from < path.size() && path[from - 1] != '/';
    if (trailingSlash) return Name{path.size(), path.size()};
    return std::nullopt;
  }
  return Name{start, std::min(path.find('/', start), path.size())};
}

void appendName(std::string& path, std::string_view name) {
  if (!path.ends_with('/')) path += '/';
  path += name;
}

// Repeated slashes made one, in place.
void collapseSlashes(std::string& path) {
  std::size_t out = path.find("//");
  if (out == std::string::npos) return;
  ++out;
  for (std::size_t start = path.find_first_not_of('/', out); start != std::string::npos;
       start = path.find_first_not_of('/', start)) {
    // The name and the slash after it, if any.
    const std::size_t end = std::min(path.find('/', start) + 1, path.size());
    std::memmove(path.data() + out, path.data() + start, end - start);
    out += end - start;
    start = end;
  }
  path.resize(out);
}

// What the names of a path hold up to the first missing one.
enum class Way {
  Plain,   // no link
  Linked,  // a link, or a file too large for the stat structure: resolve the path in full
  Failed,  // a look-up failed other than for a missing name
  Unknown  // the look-up could not be made
};

// False once the system has refused the look-up below as a call (too old a kernel, a sandbox
// that filters it); the walk by name then does the work.
#if defined(BRODELLE_HAVE_OPENAT2) && defined(SYS_openat2)
std::atomic<bool> singleLookUpWorks{true};
#endif

// One look-up of the whole path that refuses to follow any link: it stops at the first link
// with ELOOP, at the first missing name with ENOENT or ENOTDIR, and at a name longer than the
// file system takes with ENAMETOOLONG, as the walk by name below does at the same name. Any
// other failure (no search permission, which a security module may judge apart from lstat(),
// no descriptor left) is left to the walk by name.
Way wayAtOnce(const std::string& path) {
#if !defined(BRODELLE_HAVE_OPENAT2) || !defined(SYS_openat2)
  // Built where the system has no such call: the walk by name does the work.
  (void)path;
  return Way::Unknown;
#else
  if (!singleLookUpWorks.load(std::memory_order_relaxed)) return Way::Unknown;
  open_how how{};
  how.flags = O_PATH | O_CLOEXEC;
  how.resolve = RESOLVE_NO_SYMLINKS;
  const long fd = ::syscall(SYS_openat2, AT_FDCWD, path.c_str(), &how, sizeof how);
  if (fd >= 0) {
    ::close(static_cast<int>(fd));
    return Way::Plain;
  }
  switch (const int error = errno) {
    case ENOENT:
    case ENOTDIR:
      return Way::Plain;
    case ELOOP:
      return Way::Linked;
    case ENAMETOOLONG:
      return Way::Failed;
    default:
      if (error == ENOSYS || error == EPERM || error == EINVAL) {
        singleLookUpWorks.store(false, std::memory_order_relaxed);
      }
      return Way::Unknown;
  }
#endif
}

// The same with one lstat() per name up to the first missing one. Each leading part is looked
// up as written, cut off in place.
Way wayByName(std::string& path) {
  for (std::optional<Name> name = nextName(path, 0); name; name = nextName(path, name->end)) {
    const char cut = std::exchange(path[name->end], '\0');
    struct stat st;
    const int status = ::lstat(path.c_str(), &st);
    const int error = errno;
    path[name->end] = cut;
    if (status == 0 ? S_ISLNK(st.st_mode) : error == EOVERFLOW) return Way::Linked;
    if (status != 0) return error == ENOENT || error == ENOTDIR ? Way::Plain : Way::Failed;
  }
  return Way::Plain;
}

// The path as written, repeated slashes as one, when no name on the way up to the first
// missing one is a link and none is "." or "..": then it is the canonical path already, and no
// name of it is a link. nullopt with `linked` set when a name is a link (or "." or ".."): the
// path must be resolved in full. The path is absolute; it is taken when the answer is found.
std::optional<std::string> withoutLinks(std::string& path, bool& linked) {
  const NameKinds kinds = nameKinds(path);
  linked = kinds.dots;
  if (linked) return std::nullopt;
  Way way = wayAtOnce(path);
  if (way == Way::Unknown) way = wayByName(path);
  linked = way == Way::Linked;
  if (way != Way::Plain) return std::nullopt;
  if (kinds.repeated) collapseSlashes(path);
  return std::move(path);
}

// The absolute path with every link on the way followed (what std::filesystem::weakly_canonical
// gives, without its allocations: paths sit under every file the program touches, so a path
// already normal is only searched, never rebuilt); names from the first one that does not exist
// are kept as written. Without links on the way, one look-up of the whole path (one
// lstat() per name up to the first missing one where the system cannot do that); else one
// stat() for a path that exists, else one per name up to the first missing one, and one
// realpath() for what exists. The system reads repeated slashes as one, so each leading part
// is looked up as written, cut off in place.
// `mayBeLink` tells whether the result can still name a link, a broken one: only when it ends
// in the first missing name (a link followed to nothing is missing as well). Below a missing
// name, nothing is there at all.
std::optional<std::string> weaklyCanonical(std::string path, bool& mayBeLink) {
  mayBeLink = false;
  // The system refuses a path this long before looking at any name.
  if (path.size() >= PATH_MAX) return std::nullopt;
  bool linked = false;
  if (std::optional<std::string> plain = withoutLinks(path, linked); plain || !linked) {
    return plain;
  }
  const std::optional<bool> present = exists(path);
  if (!present) return std::nullopt;
  if (*present) return realPath(path);
  std::size_t existingEnd = 1;  // the root
  std::optional<Name> missing = nextName(path, 0);
  for (; missing; missing = nextName(path, missing->end)) {
    const char cut = std::exchange(path[missing->end], '\0');
    const std::optional<bool> found = exists(path);
    path[missing->end] = cut;
    if (!found) return std::nullopt;
    if (!*found) break;
    existingEnd = missing->end;
  }
  const char cut = std::exchange(path[existingEnd], '\0');
  std::optional<std::string> resolved = realPath(path);
  if (!resolved) return std::nullopt;
  path[existingEnd] = cut;
  bool dots = false;
  int names = 0;
  resolved->reserve(resolved->size() + path.size() - existingEnd + 1);
  for (std::optional<Name> name = missing; name; name = nextName(path, name->end)) {
    const std::string_view text =
        std::string_view(path).substr(name->start, name->end - name->start);
    appendName(*resolved, text);
    dots = dots || isDot(text) || isDotDot(text);
    if (!text.empty()) ++names;
  }
  mayBeLink = dots || names < 2;
  if (dots) normalizeLexically(*resolved);
  return resolved;
}

// The item a path leads to once every link on the way is followed; nil when a link is
// broken or loops. Components that do not exist are kept as written.
Ref<FolderItem> resolvedItem(std::string path) {
  bool mayBeLink = false;
  std::optional<std::string> target = weaklyCanonical(std::move(path), mayBeLink);
  if (!target) return nullptr;
  // "/a/b/" and "/a/b" name the same item; only the root keeps its slash.
  if (target->size() > 1 && target->ends_with('/')) target->pop_back();
  fs::path item(std::move(*target));
  if (mayBeLink && isLink(item)) return nullptr;
  return New<FolderItem>(std::move(item));
}

// The value of each hex digit by its byte; -1 for a byte that is none.
constexpr std::array<std::int8_t, 256> kHexValues = [] {
  std::array<std::int8_t, 256> values{};
  values.fill(-1);
  for (int i = 0; i < 10; ++i) values['0' + i] = static_cast<std::int8_t>(i);
  for (int i = 0; i < 6; ++i) {
    values['a' + i] = values['A' + i] = static_cast<std::int8_t>(10 + i);
  }
  return values;
}();

std::optional<std::string> percentDecoded(std::string_view text) {
  std::string decoded(text.size(), '\0');  // never longer than the text
  char* out = decoded.data();
  for (std::size_t i = 0; i < text.size();) {
    std::size_t percent = i;
    if (text[i] != '%') {  // escapes in a row go without a search
      percent = std::min(text.find('%', i), text.size());
      std::memcpy(out, text.data() + i, percent - i);
      out += percent - i;
      if (percent == text.size()) break;
    }
    if (percent + 2 >= text.size()) return std::nullopt;
    const int hi = kHexValues[static_cast<unsigned char>(text[percent + 1])];
    const int lo = kHexValues[static_cast<unsigned char>(text[percent + 2])];
    if ((hi | lo) < 0) return std::nullopt;
    *out++ = static_cast<char>(hi << 4 | lo);
    i = percent + 3;
  }
  decoded.resize(static_cast<std::size_t>(out - decoded.data()));
  return decoded;
}

char lowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(),
                    [](char a, char b) { return lowerAscii(a) == lowerAscii(b); });
}

// The path of a file:// URL on this machine; nullopt for any other URL.
std::optional<std::string> urlToPosix(std::string_view url) {
  constexpr std::string_view kScheme = "file://";
  if (!startsWithNoCase(url, kScheme)) return std::nullopt;
  url.remove_prefix(kScheme.size());
  url = url.substr(0, std::min(url.find('?'), url.find('#')));
  std::size_t slash = url.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  std::string_view host = url.substr(0, slash);
  if (!host.empty() && host != "localhost") return std::nullopt;
  auto path = percentDecoded(url.substr(slash));
  if (!path || path->find('\0') != std::string::npos) return std::nullopt;
  normalizeLexically(*path);
  return path;
}

// Into a buffer of our own, as for realpath(); a longer path goes the library's way. `room`
// bytes more are reserved for what the caller appends.
std::optional<std::string> currentFolder(std::size_t room = 0) {
  char buffer[PATH_MAX];
  std::string folder;
  if (::getcwd(buffer, sizeof buffer)) {
    const std::string_view found(buffer);
    folder.reserve(found.size() + room);
    folder = found;
    return folder;
  }
  if (errno != ERANGE) return std::nullopt;
  std::error_code ec;
  fs::path longer = fs::current_path(ec);
  if (ec) return std::nullopt;
  return std::move(longer).native();
}

std::optional<std::string> shellToPosix(std::string_view text) {
  if (text.find('\0') != std::string_view::npos) return std::nullopt;
  if (text.starts_with('/')) return lexicallyNormal(text);
  std::optional<std::string> path = currentFolder(text.size() + 1);
  if (!path) return std::nullopt;
  if (!path->ends_with('/')) *path += '/';
  *path += text;
  normalizeLexically(*path);
  return path;
}

// The POSIX form of a colon path; see FolderItem::posixPath.
std::optional<std::string> colonToPosix(std::string_view colon) {
  if (!colon.starts_with(FolderItem::kVolumeName)) return std::nullopt;
  colon.remove_prefix(FolderItem::kVolumeName.size());
  if (colon.empty()) return "/";
  if (colon.front() != ':') return std::nullopt;
  colon.remove_prefix(1);
  if (colon.empty()) return "/";
  if (colon.ends_with(':')) colon.remove_suffix(1);  // the folder's closing ':'
  if (colon.find('\0') != std::string_view::npos) return std::nullopt;
  // The names as they stand, then each separator and each '/' of a name swapped, found in the
  // colon form, which stays as it was.
  std::string posix(colon.size() + 1, '/');
  std::memcpy(posix.data() + 1, colon.data(), colon.size());
  for (std::size_t at = colon.find('/'); at != std::string_view::npos;
       at = colon.find('/', at + 1)) {
    posix[at + 1] = ':';
  }
  for (std::size_t start = 0;;) {
    const std::size_t end = std::min(colon.find(':', start), colon.size());
    const std::string_view name = colon.substr(start, end - start);
    if (name.empty() || isDot(name) || isDotDot(name)) return std::nullopt;
    if (end == colon.size()) break;
    posix[end + 1] = '/';
    start = end + 1;
  }
  return posix;
}

// The Name key of a desktop entry's main group, or nothing when the file is none.
std::optional<std::string> desktopEntryName(const fs::path& path) {
  std::ifstream in(path);
  std::string line;
  bool inMainGroup = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line.front() == '[') {
      inMainGroup = line == "[Desktop Entry]";
    } else if (inMainGroup && line.starts_with("Name=")) {
      return line.substr(5);
    }
  }
  return std::nullopt;
}

}  // namespace

FolderItem::FolderItem(fs::path path) : path_(std::move(path)) {}

String FolderItem::Name() const {
  if (!path_.has_relative_path()) return String(kVolumeName);
  return String(path_.filename().native());
}

String FolderItem::DisplayName() const {
  std::string name = Name().bytes();
  // Desktop entries are small; anything larger is not read as one.
  constexpr off_t kMaxEntrySize = 64 * 1024;
  auto st = linkStatus(path_);
  if (name.ends_with(".desktop") && st && S_ISREG(st->st_mode) && st->st_size <= kMaxEntrySize) {
    if (auto entryName = desktopEntryName(path_); entryName && !entryName->empty()) {
      name = *entryName;
    }
  }
  return String(
      QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())).toUtf8().toStdString());
}

bool FolderItem::Exists() const {
  return linkStatus(path_).has_value();
}

bool FolderItem::Directory() const {
  auto st = linkStatus(path_);
  return st && S_ISDIR(st->st_mode);
}

bool FolderItem::Alias() const {
  return isLink(path_);
}

bool FolderItem::Visible() const {
  return !Name().bytes().starts_with('.');
}

bool FolderItem::IsReadable() const {
  int mode = Directory() ? R_OK | X_OK : R_OK;
  return ::faccessat(AT_FDCWD, path_.c_str(), mode, AT_EACCESS) == 0;
}

bool FolderItem::IsWriteable() const {
  return ::faccessat(AT_FDCWD, path_.c_str(), W_OK, AT_EACCESS) == 0;
}

std::int64_t FolderItem::Length() const {
  auto st = linkStatus(path_);
  return st && S_ISREG(st->st_mode) ? static_cast<std::int64_t>(st->st_size) : 0;
}

Ref<Date> FolderItem::ModificationDate() const {
  auto st = linkStatus(path_);
  if (!st) return nullptr;
  auto date = New<Date>();
  date->setTotalSeconds(Date::kSecondsTo1970 + static_cast<double>(st->st_mtim.tv_sec) +
                        static_cast<double>(st->st_mtim.tv_nsec) / 1e9);
  return date;
}

const std::vector<std::string>& FolderItem::entries(bool fresh) const {
  if (entries_ && !fresh) return *entries_;
  std::vector<std::string> names;
  std::error_code ec;
  if (Directory()) {
    for (fs::directory_iterator it(path_, ec), end; !ec && it != end; it.increment(ec)) {
      names.push_back(it->path().filename().native());
    }
  }
  std::sort(names.begin(), names.end());
  entries_ = std::move(names);
  return *entries_;
}

std::int64_t FolderItem::Count() const {
  return static_cast<std::int64_t>(entries(true).size());
}

std::optional<fs::path> FolderItem::entryPath(std::int64_t index) const {
  const auto& names = entries(false);
  if (index < 1 || index > static_cast<std::int64_t>(names.size())) return std::nullopt;
  return path_ / names[static_cast<std::size_t>(index - 1)];
}

Ref<FolderItem> FolderItem::Item(std::int64_t index) const {
  auto path = entryPath(index);
  return path ? resolvedItem(path->native()) : nullptr;
}

Ref<FolderItem> FolderItem::TrueItem(std::int64_t index) const {
  auto path = entryPath(index);
  return path ? New<FolderItem>(std::move(*path)) : nullptr;
}

Ref<FolderItem> FolderItem::Child(const String& name) const {
  if (!isSingleName(name.bytes())) return nullptr;
  return resolvedItem((path_ / name.bytes()).native());
}

Ref<FolderItem> FolderItem::TrueChild(const String& name) const {
  if (!isSingleName(name.bytes())) return nullptr;
  return New<FolderItem>(path_ / name.bytes());
}

Ref<FolderItem> FolderItem::Parent() const {
  if (!path_.has_relative_path()) return nullptr;
  return New<FolderItem>(path_.parent_path());
}

String FolderItem::Type() const {
  if (isFolder(path_)) return String(kFolderType);
  return FileTypes::nameFor(Name().bytes());
}

bool FolderItem::isFolder(const fs::path& path) {
  const auto st = linkStatus(path);
  if (!st) return false;
  if (S_ISDIR(st->st_mode)) return true;
  // A link to a folder is a folder to whoever asks what kind of item it is.
  struct stat target;
  return S_ISLNK(st->st_mode) && ::stat(path.c_str(), &target) == 0 && S_ISDIR(target.st_mode);
}

String FolderItem::AbsolutePath() const {
  return String(colonPath(path_, Directory()));
}

String FolderItem::ShellPath() const {
  return String(path_.native());
}

String FolderItem::URLPath() const {
  return String(urlPath(path_, Directory()));
}

std::string FolderItem::urlPath(const fs::path& posix, bool folder) {
  // Built as the thumbnail cache and the file managers build it.
  std::string url = os::FileUri::fromPath(posix.native()).value_or("file:///");
  if (folder && posix.has_relative_path()) url += '/';
  return url;
}

std::string FolderItem::colonPath(const fs::path& posix, bool folder) {
  const std::string_view path = posix.native();
  std::string colon;
  colon.reserve(kVolumeName.size() + path.size() + 2);
  colon += kVolumeName;
  colon += ':';
  if (path.size() > 1 && path.starts_with('/') && !path.ends_with('/') &&
      !nameKinds(path).repeated) {
    // One slash between names: the names as they stand, and each slash and each ':' of a name
    // swapped, found in the path.
    const std::size_t at = colon.size() - 1;
    colon += path.substr(1);
    for (std::size_t i = path.find(':'); i != std::string_view::npos; i = path.find(':', i + 1)) {
      colon[at + i] = '/';
    }
    for (std::size_t i = path.find('/', 1); i != std::string_view::npos;
         i = path.find('/', i + 1)) {
      colon[at + i] = ':';
    }
    if (folder) colon += ':';
    return colon;
  }
  for (auto name = nextName(path, 0); name; name = nextName(path, name->end)) {
    if (name->start == name->end) continue;  // a trailing slash
    const std::size_t at = colon.size();
    colon += path.substr(name->start, name->end - name->start);
    replaceAll(colon, at, ':', '/');
    colon += ':';
  }
  if (!folder && colon.size() > kVolumeName.size() + 1) colon.pop_back();
  return colon;
}

std::optional<fs::path> FolderItem::posixPath(std::string_view colon) {
  std::optional<std::string> posix = colonToPosix(colon);
  if (!posix) return std::nullopt;
  return fs::path(std::move(*posix));
}

Ref<FolderItem> GetFolderItem(const String& path, FolderItem::PathMode mode) {
  std::string_view text = path.bytes();
  std::optional<std::string> posix;
  if (text.empty()) {
    posix = currentFolder();
  } else if (mode == FolderItem::PathMode::Absolute) {
    posix = colonToPosix(text);
  } else if (mode == FolderItem::PathMode::Shell) {
    posix = shellToPosix(text);
  } else {
    posix = urlToPosix(text);
  }
  return posix ? resolvedItem(std::move(*posix)) : nullptr;
}

}  // namespace rt
