// The packaging installed into a prefix of its own, as the desktop then sees a design file:
// its type through GIO, and its thumbnail made by running the installed thumbnailer the way a
// thumbnail service runs it.
#include <fcntl.h>
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Runs a program with its arguments, no shell between, its output into `log` when given;
// answers its exit status. A bare name is looked up on the PATH, as a thumbnail service does.
int run(const std::vector<std::string>& argv, const std::string& log = {}) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!log.empty()) {
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
  }
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Installs the build under prefix as `cmake --install` does, its output in root/install.log,
// keeping its manifest apart in root/install_manifest.txt: the build's own is rewritten by every
// install, other tests' too. Answers the install's status.
int install(const fs::path& root, const fs::path& prefix) {
  const fs::path script = root / "install.cmake";
  std::ofstream(script)
      << "include(\"" BRODELLE_BUILD_DIR "/cmake_install.cmake\")\n"
      << "string(REPLACE \";\" \"\\n\" listed \"${CMAKE_INSTALL_MANIFEST_FILES}\")\n"
      << "file(WRITE \"" << (root / "install_manifest.txt").string() << "\" \"${listed}\")\n";
  return run({"/usr/bin/cmake", "-DCMAKE_INSTALL_PREFIX=" + prefix.string(), "-P", script.string()},
             (root / "install.log").string());
}

// Removes what that install's manifest lists, its output in root/uninstall.log.
int uninstall(const fs::path& root) {
  return run({"/usr/bin/cmake", "-DMANIFEST=" + (root / "install_manifest.txt").string(), "-P",
              UNINSTALL_SCRIPT},
             (root / "uninstall.log").string());
}

// The words of a thumbnailer entry's Exec line with the service's fields filled in.
std::vector<std::string> execLine(const fs::path& entry, const std::string& size,
                                  const std::string& input, const std::string& output) {
  std::ifstream in(entry);
  std::vector<std::string> words;
  for (std::string line; std::getline(in, line);) {
    if (!line.starts_with("Exec=")) continue;
    std::istringstream split(line.substr(5));
    for (std::string word; split >> word;)
      words.push_back(word == "%s" ? size : word == "%i" ? input : word == "%o" ? output : word);
  }
  return words;
}

std::string contentType(const fs::path& path) {
  GFile* file = g_file_new_for_path(path.c_str());
  GFileInfo* info = g_file_query_info(file, G_FILE_ATTRIBUTE_STANDARD_CONTENT_TYPE,
                                      G_FILE_QUERY_INFO_NONE, nullptr, nullptr);
  std::string type = info ? g_file_info_get_content_type(info) : "";
  if (info) g_object_unref(info);
  g_object_unref(file);
  return type;
}

class Installed : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    root_ = fs::temp_directory_path() / ("brodelle-install-" + std::to_string(getpid()));
    fs::create_directories(root_);
    // A user's own prefix, whose path holds a space.
    prefix_ = root_ / "John Smith/.local";
    ASSERT_EQ(run({"/usr/bin/cmake", "--install", BRODELLE_BUILD_DIR, "--prefix", prefix_},
                  (root_ / "install.log").string()),
              0);
    installLog_ = contents(root_ / "install.log");
    // The installed types are the user's own; GIO reads them at its first question.
    setenv("XDG_DATA_HOME", (prefix_ / "share").c_str(), 1);
    // The prefix's programs are on the session's PATH, as a login puts ~/.local/bin there.
    setenv("PATH", ((prefix_ / "bin").string() + ":" + std::getenv("PATH")).c_str(), 1);
  }
  static void TearDownTestSuite() { fs::remove_all(root_); }

  static inline fs::path root_, prefix_;
  static inline std::string installLog_;
};

TEST_F(Installed, DesignFilesHaveTheDesignTypeByNameInAnyCaseAndByContent) {
  const fs::path designs = root_ / "designs";
  fs::create_directories(designs);
  for (const char* name : {"star.dst", "STAR.DST", "Star.Dst", "no-extension"})
    fs::copy_file(STAR_DST, designs / name);
  for (const char* name : {"star.dst", "STAR.DST", "Star.Dst", "no-extension"})
    EXPECT_EQ(contentType(designs / name), "application/x-embroidery-dst") << name;
}

TEST_F(Installed, TextThatBeginsAsAHeaderDoesIsNoDesignFile) {
  const fs::path texts = root_ / "texts";
  fs::create_directories(texts);
  // A design's header, its last extent's label taken out: every other label in its place.
  std::string header = contents(STAR_DST).substr(0, 80);
  ASSERT_EQ(header.substr(65, 3), "-Y:");
  header[67] = ' ';
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"notes", "LA: trip notes\nST: two days by the sea\nCO: blue\n"},
      {"labels", "LA:Trip notes        ST: two days\rCO: blue\r+X: far\r"},
      {"all labels but one", header},
  };
  for (const auto& c : cases) {
    std::ofstream(texts / c.name) << c.text << std::string(200, 'x') << "\n";
    EXPECT_NE(contentType(texts / c.name), "application/x-embroidery-dst") << c.name;
  }
}

TEST_F(Installed, StitchFilesThatBeginAsDesignsAreNotDesignFiles) {
  const fs::path designs = root_ / "others";
  fs::create_directories(designs);
  for (const char* name : {"star.dsb", "STAR.DSZ", "star.dsz"}) {
    SCOPED_TRACE(name);
    fs::copy_file(STAR_DST, designs / name);
    EXPECT_NE(contentType(designs / name), "application/x-embroidery-dst");
  }
}

// The entry is valid and GIO can load it (the launcher's and file managers' way to it): its
// Exec names the installed program as one word, though the prefix's path holds a space.
TEST_F(Installed, TheDesktopEntryRunsTheInstalledProgram) {
  const fs::path entry = prefix_ / "share/applications/org.brodelle.Brodelle.desktop";
  EXPECT_EQ(run({"/usr/bin/desktop-file-validate", entry.string()}, (root_ / "valid.log").string()),
            0)
      << contents(root_ / "valid.log");
  // GIO loads an entry only when its Exec's first word names a program it finds.
  GDesktopAppInfo* info = g_desktop_app_info_new_from_filename(entry.c_str());
  ASSERT_NE(info, nullptr) << contents(entry);
  char* exec = g_desktop_app_info_get_string(info, "Exec");
  char** words = nullptr;
  ASSERT_TRUE(g_shell_parse_argv(exec, nullptr, &words, nullptr)) << exec;
  EXPECT_EQ(fs::path(words[0]), prefix_ / "bin/brodelle") << exec;
  EXPECT_EQ(std::string(words[1] ? words[1] : ""), "%F") << exec;
  g_strfreev(words);
  g_free(exec);
  g_object_unref(info);
}

TEST_F(Installed, TheDesktopOffersBrodelleForDesignFiles) {
  const std::string cache = contents(prefix_ / "share/applications/mimeinfo.cache");
  EXPECT_NE(cache.find("application/x-embroidery-dst=org.brodelle.Brodelle.desktop"),
            std::string::npos)
      << "the desktop entry is not registered for the design type:\n"
      << cache;
}

// The thumbnailer entry as an install under each prefix writes it (staged, the packaging's
// steps alone). File managers read every prefix's entry, the user's own first, and GNOME Files
// runs the command in a sandbox that sees only /usr, with the session's PATH: the command is
// named where that PATH finds it, so that an entry from a prefix outside /usr runs the program
// of an install under /usr there instead of failing for every design.
TEST(ThumbnailerEntry, NamesTheCommandWhereTheSandboxCanRunIt) {
  const fs::path root = fs::temp_directory_path() / ("brodelle-entry-" + std::to_string(getpid()));
  const struct {
    const char* prefix;
    const char* command;
    const char* execWord;  // the command as Exec's first word: quoted where it holds a space
    bool toldOfGnomeFiles;
  } cases[] = {
      {"/usr", "brodelle-thumbnailer", "brodelle-thumbnailer", false},
      {"/usr/local", "brodelle-thumbnailer", "brodelle-thumbnailer", false},
      {"/usr/lib/brodelle", "/usr/lib/brodelle/bin/brodelle-thumbnailer",
       "/usr/lib/brodelle/bin/brodelle-thumbnailer", false},
      {"/usr/lib/my brodelle", "/usr/lib/my brodelle/bin/brodelle-thumbnailer",
       "\"/usr/lib/my brodelle/bin/brodelle-thumbnailer\"", false},
      {"/home/someone/.local", "brodelle-thumbnailer", "brodelle-thumbnailer", true},
      {"/opt/brodelle", "brodelle-thumbnailer", "brodelle-thumbnailer", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.prefix);
    fs::remove_all(root);
    fs::create_directories(root);
    setenv("DESTDIR", (root / "stage").c_str(), 1);
    const int installed = run({"/usr/bin/cmake", std::string("-DCMAKE_INSTALL_PREFIX=") + c.prefix,
                               "-P", BRODELLE_BUILD_DIR "/packaging/cmake_install.cmake"},
                              (root / "install.log").string());
    unsetenv("DESTDIR");
    const std::string log = contents(root / "install.log");
    ASSERT_EQ(installed, 0) << log;
    const std::string entry = contents(root / "stage" / fs::path(c.prefix).relative_path() /
                                       "share/thumbnailers/brodelle.thumbnailer");
    EXPECT_NE(entry.find(std::string("\nTryExec=") + c.command + "\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find(std::string("\nExec=") + c.execWord + " -s %s %i %o\n"), std::string::npos)
        << entry;
    EXPECT_EQ(
        log.find("GNOME Files (Nautilus) runs thumbnailers in a sandbox") != std::string::npos,
        c.toldOfGnomeFiles)
        << log;
  }
  fs::remove_all(root);
}

TEST_F(Installed, TheThumbnailerEntryDrawsTheDesignAtTheAskedSizeOnAClearBackground) {
  EXPECT_TRUE(fs::is_symlink(prefix_ / "bin/brodelle-thumbnailer"));
  EXPECT_TRUE(fs::exists(prefix_ / "lib/brodelle/Plugins/libhoopkit.so"));
  const fs::path output = root_ / "thumbnail.png";
  const std::vector<std::string> command = execLine(
      prefix_ / "share/thumbnailers/brodelle.thumbnailer", "128", STAR_DST, output.string());
  ASSERT_FALSE(command.empty());
  ASSERT_EQ(run(command), 0);
  QImage picture;
  ASSERT_TRUE(picture.load(QString::fromStdString(output.string()), "PNG"));
  // Square, like the icon Save Preview writes.
  EXPECT_EQ(picture.width(), 128);
  EXPECT_EQ(picture.height(), 128);
  EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 0) << "no white tile on a dark theme";
  bool stitched = false;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) stitched |= qAlpha(picture.pixel(x, y)) == 255;
  EXPECT_TRUE(stitched);
  std::size_t files = 0;
  for (const auto& entry : fs::directory_iterator(root_)) files += entry.is_regular_file();
  EXPECT_EQ(files, 2u) << "the log and the picture, no temporary file";
}

// A thumbnail service may make the output file, keep it open and read the picture through that
// descriptor once the thumbnailer ends.
TEST_F(Installed, AServiceHoldingTheOutputOpenReadsThePictureThroughIt) {
  const fs::path output = root_ / "held.png";
  const int held = open(output.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  ASSERT_GE(held, 0);
  const std::vector<std::string> command = execLine(
      prefix_ / "share/thumbnailers/brodelle.thumbnailer", "128", STAR_DST, output.string());
  EXPECT_EQ(run(command), 0);
  std::string bytes;
  char chunk[4096];
  for (ssize_t n; (n = pread(held, chunk, sizeof chunk, off_t(bytes.size()))) > 0;)
    bytes.append(chunk, std::size_t(n));
  close(held);
  fs::remove(output);
  QImage picture;
  EXPECT_TRUE(
      picture.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), int(bytes.size()), "PNG"))
      << bytes.size() << " bytes through the service's descriptor";
  EXPECT_EQ(picture.width(), 128);
}

TEST_F(Installed, AFileThatIsNoDesignGetsNoThumbnailAndAFailure) {
  const fs::path junk = root_ / "junk";
  fs::create_directories(junk);
  std::string noise(4096, '\0');
  std::uint32_t state = 12345;
  for (char& c : noise) c = char((state = state * 1103515245 + 12345) >> 16);
  const std::string star = contents(STAR_DST);
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"noise.dst", noise},
      {"text.dst", "This is a text file, not a design.\nSecond line.\n"},
      {"empty.dst", ""},
      {"header-only.dst", star.substr(0, 512)},
      {"cut-header.dst", star.substr(0, 100)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(junk / c.name, std::ios::binary) << c.bytes;
    const fs::path output = junk / (std::string(c.name) + ".png");
    const std::vector<std::string> command =
        execLine(prefix_ / "share/thumbnailers/brodelle.thumbnailer", "128",
                 (junk / c.name).string(), output.string());
    EXPECT_NE(run(command), 0);
    EXPECT_FALSE(fs::exists(output));
  }
  const std::vector<std::string> missing =
      execLine(prefix_ / "share/thumbnailers/brodelle.thumbnailer", "128",
               (junk / "none.dst").string(), (junk / "none.png").string());
  EXPECT_NE(run(missing), 0);
  EXPECT_EQ(std::distance(fs::directory_iterator(junk), fs::directory_iterator()),
            std::ssize(cases))
      << "no picture and no temporary file";
}

// Every file the install made, its own steps' too (links, entries, the desktop's databases), is
// in the install manifest, named as installed (without DESTDIR when a packager stages the
// install): removing what the manifest lists and having the desktop's tools remake their
// databases leaves nothing of Brodelle's.
TEST(InstallManifest, ListsEveryFileTheInstallMakesAndRemovingThemLeavesNoneOfOurs) {
  const fs::path root =
      fs::temp_directory_path() / ("brodelle-manifest-" + std::to_string(getpid()));
  const struct {
    const char* name;
    fs::path stage;  // DESTDIR, or none
    fs::path prefix;
  } cases[] = {
      {"a prefix", {}, root / "prefix"},
      {"a staged install", root / "stage", "/opt/brodelle-staged"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(root);
    fs::create_directories(root);
    const fs::path manifestPath = root / "install_manifest.txt";
    if (!c.stage.empty()) setenv("DESTDIR", c.stage.c_str(), 1);
    const int installed = install(root, c.prefix);
    unsetenv("DESTDIR");
    ASSERT_EQ(installed, 0) << contents(root / "install.log");
    const fs::path prefix = c.stage.empty() ? c.prefix : c.stage / c.prefix.relative_path();
    auto onDisk = [&c](const fs::path& listed) {
      return c.stage.empty() ? listed : c.stage / listed.relative_path();
    };
    std::set<fs::path> listed;
    {
      std::ifstream manifest(manifestPath);
      for (std::string line; std::getline(manifest, line);)
        if (!line.empty()) listed.insert(onDisk(line));
    }
    auto files = [&prefix] {
      std::vector<fs::path> found;
      for (const auto& entry : fs::recursive_directory_iterator(prefix))
        if (!entry.is_directory() || entry.is_symlink()) found.push_back(entry.path());
      return found;
    };
    std::vector<fs::path> unlisted;
    for (const fs::path& file : files())
      if (!listed.contains(file)) unlisted.push_back(file);
    EXPECT_TRUE(unlisted.empty()) << "made but not in the manifest, e.g. " << unlisted.front();
    for (const char* made :
         {"bin/brodelle", "bin/brodelle-thumbnailer",
          "share/applications/org.brodelle.Brodelle.desktop", "share/applications/mimeinfo.cache",
          "share/thumbnailers/brodelle.thumbnailer", "share/mime/application/x-embroidery-dst.xml",
          "share/mime/mime.cache"})
      EXPECT_TRUE(listed.contains(prefix / made)) << made;

    for (const fs::path& file : listed) {
      EXPECT_EQ(file.string().rfind(prefix.string() + "/", 0), 0u) << file << " outside the prefix";
      fs::remove(file);
    }
    fs::create_directories(prefix / "share/mime/packages");
    EXPECT_EQ(run({"/usr/bin/update-mime-database", (prefix / "share/mime").string()},
                  (root / "mime.log").string()),
              0);
    if (fs::is_directory(prefix / "share/applications")) {
      EXPECT_EQ(run({"/usr/bin/update-desktop-database", (prefix / "share/applications").string()}),
                0);
    }
    for (const fs::path& left : files()) {
      std::string text = left.filename().string() + contents(left);
      std::transform(text.begin(), text.end(), text.begin(),
                     [](unsigned char ch) { return std::tolower(ch); });
      EXPECT_EQ(text.find("brodelle"), std::string::npos) << left << " left behind";
      EXPECT_EQ(text.find("embroidery"), std::string::npos) << left << " left behind";
    }
  }
  fs::remove_all(root);
}

// What the uninstall command removes: every file of the install, and Brodelle's entries from the
// databases other packages share, which still type and open their own files.
TEST(Uninstall, RemovesTheInstallAndLeavesNoDesignTypeBehind) {
  const fs::path root =
      fs::temp_directory_path() / ("brodelle-uninstall-" + std::to_string(getpid()));
  fs::remove_all(root);
  const fs::path prefix = root / "prefix", mime = prefix / "share/mime",
                 applications = prefix / "share/applications";
  fs::create_directories(mime / "packages");
  fs::create_directories(applications);
  // Another package's type and program in the same databases.
  std::ofstream(mime / "packages/other.xml")
      << "<?xml version=\"1.0\"?>\n"
         "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
         "  <mime-type type=\"application/x-other-notes\"><glob pattern=\"*.oth\"/></mime-type>\n"
         "</mime-info>\n";
  std::ofstream(applications / "other.desktop")
      << "[Desktop Entry]\nType=Application\nName=Other\nExec=true %f\n"
         "MimeType=application/x-other-notes;\n";
  ASSERT_EQ(run({"/usr/bin/update-mime-database", mime.string()}), 0);
  ASSERT_EQ(run({"/usr/bin/update-desktop-database", applications.string()}), 0);

  ASSERT_EQ(install(root, prefix), 0) << contents(root / "install.log");
  ASSERT_NE(contents(mime / "globs2").find("embroidery"), std::string::npos);
  ASSERT_NE(contents(applications / "mimeinfo.cache").find("brodelle"), std::string::npos);

  ASSERT_EQ(uninstall(root), 0) << contents(root / "uninstall.log");
  for (const auto& entry : fs::recursive_directory_iterator(prefix)) {
    std::string text = fs::relative(entry.path(), prefix).string();
    if (entry.is_regular_file()) text += contents(entry.path());
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char ch) { return std::tolower(ch); });
    EXPECT_EQ(text.find("brodelle"), std::string::npos) << entry.path() << " left behind";
    EXPECT_EQ(text.find("embroidery"), std::string::npos) << entry.path() << " left behind";
  }
  EXPECT_NE(contents(mime / "globs2").find("application/x-other-notes:*.oth"), std::string::npos)
      << "the other package's type stays";
  EXPECT_NE(contents(applications / "mimeinfo.cache").find("application/x-other-notes=other"),
            std::string::npos)
      << "the other package's program stays";
  fs::remove_all(root);
}

// The uninstall also removes the folders the install made and its removal emptied, up to the
// prefix's own (bin, lib, share, share/icons), from a prefix whose path holds a space.
TEST(Uninstall, LeavesNoFolderItEmptied) {
  const fs::path root =
      fs::temp_directory_path() / ("brodelle-emptied-" + std::to_string(getpid()));
  fs::remove_all(root);
  const fs::path prefix = root / "John Smith/.local";
  fs::create_directories(prefix / "share/fonts");  // someone else's, empty: it stays
  ASSERT_EQ(install(root, prefix), 0) << contents(root / "install.log");
  ASSERT_TRUE(fs::exists(prefix / "share/thumbnailers/brodelle.thumbnailer"));
  ASSERT_EQ(uninstall(root), 0) << contents(root / "uninstall.log");
  std::set<std::string> left;
  for (const auto& entry : fs::recursive_directory_iterator(prefix))
    left.insert(fs::relative(entry.path(), prefix).string());
  const std::set<std::string> kept = {"bin", "lib", "share", "share/fonts", "share/icons"};
  for (const std::string& path : left) EXPECT_TRUE(kept.contains(path)) << path << " left behind";
  fs::remove_all(root);
}

}  // namespace
