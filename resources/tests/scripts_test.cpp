/*
 * Runs the bundle's trash and reveal scripts against a private home and test files. Trash moves
 * files into the home's XDG trash, records each original path in its info file, and takes a
 * selection beyond the argument limit through standard input. Each file it keeps is reported. A
 * fake file manager captures reveal's D-Bus calls. Tests that need a private mount namespace or
 * session bus run again in a child under unshare or dbus-run-session, marked by an environment
 * variable.
 */
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>
#include <sys/mount.h>
#include <unistd.h>

#include "previews/BundleResources.h"
#include "resources/tests/support/FakeFileManager.h"
#include "runtime/core/Bundle.h"
#include "runtime/core/FolderItem.h"
#include "runtime/core/ScriptRunner.h"

namespace {

namespace fs = std::filesystem;

// Waits with no timeout and retries when a signal interrupts poll; readiness or any other failure
// returns.
void blockUntilReadable(int descriptor) {
  pollfd watched{descriptor, POLLIN, 0};
  while (::poll(&watched, 1, -1) < 0 && errno == EINTR) {
  }
}

// Names that a command line or a URI could get wrong.
const std::vector<std::string> kAwkwardNames = {
    "with space.dst",      "colon:in name.dst",     "quotes '\" and $(x) `y`.dst",
    "latin1 \xe9\xff.DST", "-starts with dash.dst", "percent %41 and #hash?.dst"};

// A home of the test's own, with the bundle the scripts come from.
class ScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name in the folder keeps tests from sharing one. HOME and XDG_DATA_HOME send the
    // trash to root_/home/.local/share/Trash.
    root_ = fs::temp_directory_path() /
            ("scripts-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(root_ / "home");
    fs::create_directories(root_ / "files");
    ::setenv("HOME", (root_ / "home").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (root_ / "home/.local/share").c_str(), 1);
    rt::Bundle::setExecutableFile(fs::path(BRODELLE_BUNDLE_DIR) / "bin/brodelle");
  }
  void TearDown() override {
    rt::Bundle::setExecutableFile(std::nullopt);
    fs::remove_all(root_);
  }

  fs::path makeFile(const fs::path& folder, const std::string& name) {
    std::ofstream(folder / name, std::ios::binary) << "contents of " << name;
    return folder / name;
  }
  // The colon-separated absolute form that reveal takes as its argument.
  static rt::Variant colonPath(const fs::path& path) {
    return rt::New<rt::FolderItem>(path)->AbsolutePath();
  }
  static rt::Ref<rt::FolderItem> script(const char* name) {
    return rt::New<rt::FolderItem>(fs::path(BRODELLE_BUNDLE_DIR) / "Resources" / name);
  }

  fs::path root_;
};

// Reads a .trashinfo file, whose first line must be the header. The Path= value is
// percent-escaped, so it is unescaped for comparison; the answer is empty when there is no Path
// line.
std::string unescapedTrashPath(const fs::path& info) {
  std::ifstream in(info);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "[Trash Info]");
  while (std::getline(in, line)) {
    // rfind at position 0 tests for the prefix.
    if (line.rfind("Path=", 0) != 0) continue;
    char* path = g_uri_unescape_string(line.c_str() + 5, nullptr);
    std::string out = path ? path : "";
    g_free(path);
    return out;
  }
  return "";
}

// One run takes the whole selection, handed over on the script's input; a file that cannot go
// (absent, or no absolute path) fails the run without keeping the others from the trash, and is
// told as kept.
TEST_F(ScriptTest, OneRunMovesEveryFileIntoTheTrashWithItsInfo) {
  const fs::path trash = root_ / "home/.local/share/Trash";
  std::vector<std::string> paths;
  std::vector<fs::path> files;
  for (const std::string& name : kAwkwardNames) {
    files.push_back(makeFile(root_ / "files", name));
    paths.push_back(files.back().native());
  }
  EXPECT_EQ(x_Trash(paths), std::vector<bool>(files.size(), true));
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::string& name = kAwkwardNames[i];
    EXPECT_FALSE(fs::exists(files[i])) << name;
    std::ifstream kept(trash / "files" / name, std::ios::binary);
    std::stringstream contents;
    contents << kept.rdbuf();
    EXPECT_EQ(contents.str(), "contents of " + name) << name;
    // The info file is the file's name plus .trashinfo.
    EXPECT_EQ(unescapedTrashPath(trash / "info" / (name + ".trashinfo")), files[i].native())
        << name;
  }
  const fs::path before = makeFile(root_ / "files", "before.dst");
  const fs::path after = makeFile(root_ / "files", "after.dst");
  // The run tells which files it moved, and only those.
  EXPECT_EQ(
      x_Trash({before.native(), (root_ / "absent").native(), "Root:etc:passwd", after.native()}),
      (std::vector<bool>{true, false, false, true}));
  EXPECT_FALSE(fs::exists(before));
  EXPECT_FALSE(fs::exists(after));
  EXPECT_TRUE(fs::exists("/etc/passwd"));
}

// A selection whose paths together pass the system's limit on a program's arguments still goes
// in one run, and the answer names each file: moved, or kept.
TEST_F(ScriptTest, ASelectionBeyondTheArgumentLimitIsTrashedWhole) {
  const long limit = ::sysconf(_SC_ARG_MAX);
  ASSERT_GT(limit, 0);
  // Long paths: folders of long names, one inside the other.
  fs::path folder = root_ / "files";
  while (folder.native().size() < 3600) folder /= std::string(200, 'f');
  fs::create_directories(folder);
  // The +1 counts the zero byte ending each path in the input. "design 00000.dst" has the length
  // of the names below as long as 10000 + i keeps five digits.
  const std::size_t pathLength = (folder / "design 00000.dst").native().size() + 1;
  // With a limit of 2097152 and paths of 3620 bytes this gives 579 + 50 = 629 files; the extra 50
  // push the total past the limit.
  const std::size_t count = static_cast<std::size_t>(limit) / pathLength + 50;
  std::vector<std::string> paths;
  for (std::size_t i = 0; i < count; ++i) {
    paths.push_back(makeFile(folder, "design " + std::to_string(10000 + i) + ".dst").native());
  }
  const std::size_t absent = count / 2;
  // Removing one file in the middle makes it the only one kept; positions count from 1, so its
  // line is "kept <absent+1>".
  fs::remove(paths[absent]);
  std::size_t bytes = 0;
  for (const std::string& path : paths) bytes += path.size() + 1;
  ASSERT_GT(bytes, static_cast<std::size_t>(limit)) << "more than the arguments can carry";

  std::string told;
  std::string input;
  // Each path is ended by a zero byte, as the trash script reads its input.
  for (const std::string& path : paths) input += path + '\0';
  EXPECT_FALSE(
      rt::ScriptRunner::Run(script("TL_Trash.scpt"), {}, &blockUntilReadable, &told, &input))
      << "one file was kept";
  std::istringstream lines(told);
  std::size_t moved = 0, kept = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line == "kept " + std::to_string(absent + 1)) ++kept;
    if (line.starts_with("moved ")) ++moved;
  }
  EXPECT_EQ(moved, count - 1);
  EXPECT_EQ(kept, 1u);
  // This includes the absent file, which was already gone.
  for (std::size_t i = 0; i < count; ++i) EXPECT_FALSE(fs::exists(paths[i])) << i;
  EXPECT_TRUE(fs::exists(root_ / "home/.local/share/Trash/files/design 10000.dst"));
}

TEST_F(ScriptTest, MissingOrFailingScriptsAreReportedNotRaised) {
  // A missing script answers false instead of throwing.
  EXPECT_FALSE(rt::ScriptRunner::Run(script("TL_Nothing.scpt"), {}));
  // A file that is not there cannot be trashed; a text that is no absolute path is refused.
  EXPECT_EQ(x_Trash({(root_ / "absent").native()}), std::vector<bool>{false});
  // The empty text is refused as well: one "kept" answer per entry.
  EXPECT_EQ(x_Trash({"Root:etc:passwd", ""}), (std::vector<bool>{false, false}));
  EXPECT_TRUE(fs::exists("/etc/passwd"));
  EXPECT_NO_THROW(x_Reveal({rt::Variant("no colon path")}));
}

// Runs this test again in a child made by the launcher, and expects it to pass there.
void runInChild(const std::vector<std::string>& launcher, const char* marker) {
  // The filter runs only the current test in the child.
  const std::string filter =
      std::string("--gtest_filter=") +
      ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() + "." +
      ::testing::UnitTest::GetInstance()->current_test_info()->name();
  std::vector<std::string> arguments = launcher;
  // /proc/self/exe names the running test binary.
  arguments.push_back(fs::read_symlink("/proc/self/exe").native());
  arguments.push_back(filter);
  std::vector<char*> argv;
  for (std::string& a : arguments) argv.push_back(a.data());
  argv.push_back(nullptr);
  ::setenv(marker, "1", 1);
  gchar* output = nullptr;
  gint status = 0;
  GError* error = nullptr;
  // G_SPAWN_SEARCH_PATH finds the launcher on PATH; the child's standard output is captured for
  // the failure message.
  const bool ran = g_spawn_sync(nullptr, argv.data(), nullptr, G_SPAWN_SEARCH_PATH, nullptr,
                                nullptr, &output, nullptr, &status, &error);
  ::unsetenv(marker);
  ASSERT_TRUE(ran) << error->message;
  EXPECT_TRUE(g_spawn_check_wait_status(status, nullptr)) << output;
  g_free(output);
}

TEST_F(ScriptTest, TrashOnAReadOnlyFileSystemFailsAndKeepsTheFile) {
  if (!std::getenv("BRODELLE_PRIVATE_MOUNTS")) {
    // unshare --mount needs root, so the test is skipped otherwise.
    if (::geteuid() != 0) GTEST_SKIP() << "needs a mount namespace of its own";
    // Private propagation keeps the tmpfs mounted inside the child from reaching the host.
    runInChild({"unshare", "--mount", "--propagation", "private", "--"}, "BRODELLE_PRIVATE_MOUNTS");
    return;
  }
  const fs::path volume = root_ / "volume";
  fs::create_directories(volume);
  // A 1 MB tmpfs, remounted read-only once the file is in it, so no trash can take the file.
  ASSERT_EQ(::mount("brodelle-test", volume.c_str(), "tmpfs", 0, "size=1m"), 0);
  const fs::path file = makeFile(volume, "kept file.dst");
  ASSERT_EQ(::mount(nullptr, volume.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
  EXPECT_EQ(x_Trash({file.native()}), std::vector<bool>{false});
  EXPECT_TRUE(fs::exists(file));
  EXPECT_FALSE(fs::exists(root_ / "home/.local/share/Trash/files/kept file.dst"));
  ::umount(volume.c_str());
}

TEST_F(ScriptTest, RevealAsksTheFileManagerToShowTheFile) {
  if (!std::getenv("BRODELLE_PRIVATE_BUS")) {
    // A private session bus lets the fake file manager take the file manager's name.
    runInChild({"dbus-run-session", "--"}, "BRODELLE_PRIVATE_BUS");
    return;
  }
  FakeFileManager manager;
  ASSERT_TRUE(manager.owned());
  std::vector<fs::path> files;
  for (const std::string& name : kAwkwardNames) {
    files.push_back(makeFile(root_ / "files", name));
    x_Reveal({colonPath(files.back())});
  }
  fs::create_directories(root_ / "files/a folder");
  files.push_back(root_ / "files/a folder");
  x_Reveal({colonPath(files.back())});

  const auto calls = manager.calls();
  // One call per reveal, each carrying one URI.
  ASSERT_EQ(calls.size(), files.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    ASSERT_EQ(calls[i].size(), 1u);
    const std::string& uri = calls[i][0];
    EXPECT_EQ(uri.rfind("file:///", 0), 0u) << uri;
    // Every byte must be printable ASCII other than space, so spaces, quotes, Latin-1 bytes and %
    // # ? must come percent-escaped.
    for (unsigned char c : uri) EXPECT_TRUE(c > 0x20 && c < 0x7F) << uri;
    gchar* path = g_filename_from_uri(uri.c_str(), nullptr, nullptr);
    ASSERT_NE(path, nullptr) << uri;
    // The URI decodes back to the file's exact bytes.
    EXPECT_EQ(std::string(path), files[i].native()) << uri;
    g_free(path);
    // Revealing leaves the file in place.
    EXPECT_TRUE(fs::exists(files[i]));
  }
}

// The token Brodelle hands the script goes to the file manager as the call's startup identifier,
// so that its window comes forward: the Wayland token first, else the X11 startup identifier.
TEST_F(ScriptTest, RevealHandsItsActivationTokenToTheFileManager) {
  if (!std::getenv("BRODELLE_PRIVATE_BUS")) {
    runInChild({"dbus-run-session", "--"}, "BRODELLE_PRIVATE_BUS");
    return;
  }
  FakeFileManager manager;
  ASSERT_TRUE(manager.owned());
  const fs::path file = makeFile(root_ / "files", "shown.dst");
  const struct {
    std::vector<std::string> environment;
    std::string startupId;
  } cases[] = {
      {{"XDG_ACTIVATION_TOKEN=wayland-token", "DESKTOP_STARTUP_ID=x-id_TIME7"}, "wayland-token"},
      {{"XDG_ACTIVATION_TOKEN", "DESKTOP_STARTUP_ID=x-id_TIME7"}, "x-id_TIME7"},
      {{"XDG_ACTIVATION_TOKEN", "DESKTOP_STARTUP_ID"}, ""},
  };
  std::vector<std::string> expected;
  for (const auto& t : cases) {
    // Per the expected results, a bare name leaves that variable out of the script's environment,
    // while "NAME=value" sets it.
    x_Reveal({colonPath(file)}, t.environment);
    expected.push_back(t.startupId);
  }
  // The startup identifiers arrive in the order of the calls.
  EXPECT_EQ(manager.startupIds(), expected);
  EXPECT_EQ(manager.calls().size(), std::size(cases));
}

}  // namespace
