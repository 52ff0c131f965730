#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "runtime/core/FileType.h"
#include "runtime/core/FolderItem.h"

namespace fs = std::filesystem;
using rt::FolderItem;
using rt::GetFolderItem;
using Mode = rt::FolderItem::PathMode;

namespace {

class FolderItemTest : public ::testing::Test {
 protected:
  // mkdtemp needs a writable buffer ending in XXXXXX and replaces those characters in place;
  // canonical removes any link in the temporary directory's own path so that expected paths match
  // resolved ones.
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "folderitem-XXXXXX").native();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = fs::canonical(pattern);
  }
  // Tests leave folders at mode 0 or 0555 that remove_all could not list or empty, so every real
  // directory gets full permissions first. Links are skipped because permissions would follow
  // them. Errors go to ec, so teardown never throws.
  void TearDown() override {
    std::error_code ec;
    for (auto& e : fs::recursive_directory_iterator(dir_, ec)) {
      if (e.is_directory(ec) && !e.is_symlink(ec)) fs::permissions(e.path(), fs::perms::all, ec);
    }
    fs::remove_all(dir_, ec);
  }

  fs::path file(const std::string& name, const std::string& content = "") {
    // The temporary stream closes at the end of the statement, so the file exists with its content
    // before the path is returned.
    std::ofstream(dir_ / name) << content;
    return dir_ / name;
  }
  fs::path folder(const std::string& name) {
    fs::create_directories(dir_ / name);
    return dir_ / name;
  }
  rt::Ref<FolderItem> item(const fs::path& p) {
    return GetFolderItem(rt::String(p.native()), Mode::Shell);
  }

  fs::path dir_;
};

// Each '/' between names becomes ':', a ':' inside a name becomes '/', and a folder gets a
// trailing ':', e.g. the folder "/a:b/c:" gives "Root:a/b:c/:". posixPath must reverse each case
// exactly, bytes that are not UTF-8 included.
TEST(FolderItemPaths, ColonFormMapsBothWays) {
  struct Case {
    const char* posix;
    bool folder;
    const char* colon;
  } cases[] = {
      {"/", true, "Root:"},
      {"/home", true, "Root:home:"},
      {"/home/ann/star.dst", false, "Root:home:ann:star.dst"},
      {"/a b/c d.dst", false, "Root:a b:c d.dst"},
      {"/a:b/c:", true, "Root:a/b:c/:"},
      {"/x/\xff\xfe name", false, "Root:x:\xff\xfe name"},
      {"/Root", false, "Root:Root"},
      {"/:/::", true, "Root:/://:"},
      {"/a/b:c:/d", false, "Root:a:b/c/:d"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FolderItem::colonPath(c.posix, c.folder), c.colon) << c.posix;
    auto back = FolderItem::posixPath(c.colon);
    ASSERT_TRUE(back) << c.colon;
    EXPECT_EQ(back->native(), c.posix);
  }
  // "Root" with no colon also stands for the root folder.
  EXPECT_EQ(FolderItem::posixPath("Root")->native(), "/");
  // Repeated and trailing slashes stand for no name.
  EXPECT_EQ(FolderItem::colonPath("//a//b/", false), "Root:a:b");
  EXPECT_EQ(FolderItem::colonPath("/a/", true), "Root:a:");
  EXPECT_EQ(FolderItem::colonPath("//", true), "Root:");
}

// Rejected are another root name or its lowercase spelling, a missing root, empty names from
// doubled colons, and the names "." and "..", which have no POSIX spelling as a single name.
TEST(FolderItemPaths, RejectsWhatNoPosixPathCanBe) {
  for (const char* colon :
       {"Other:home", "Rootx:", ":home:ann", "Root::home", "Root:a::", "Root:..:etc", "Root:.",
        "root:home", "Root::", "Root:::", "Root:a:.:", "Root:a:..", "Root:a:..:"}) {
    EXPECT_FALSE(FolderItem::posixPath(colon)) << colon;
    EXPECT_TRUE(GetFolderItem(colon, Mode::Absolute).isNil()) << colon;
  }
  // The explicit length keeps the NUL byte, which no POSIX path can hold.
  EXPECT_FALSE(FolderItem::posixPath(std::string_view("Root:a\0b", 8)));
  EXPECT_FALSE(FolderItem::posixPath(""));  // GetFolderItem takes "" as the current folder
}

// Each awkward name, as file and as folder, must come back to the same shell path from every form
// and through Parent then Child.
TEST_F(FolderItemTest, AwkwardNamesSurviveEveryPathForm) {
  for (std::string name : {"with space.dst",
                           "\xc3\xbcnic\xc3\xb6"
                           "de",
                           "bad \xff\xfe utf8", "a:b.dst", "odd #?%25&;=@+.dst", "trailing:"}) {
    for (bool asFolder : {false, true}) {
      std::string entry = name + (asFolder ? " dir" : "");
      fs::path p = asFolder ? folder(entry) : file(entry);
      auto f = item(p);
      ASSERT_FALSE(f.isNil()) << entry;
      EXPECT_EQ(f->Name().bytes(), entry);
      EXPECT_EQ(f->ShellPath().bytes(), p.native());
      EXPECT_TRUE(f->Exists());
      EXPECT_EQ(f->Directory(), asFolder);
      // Only folders end in ':' in the colon form.
      EXPECT_EQ(f->AbsolutePath().bytes().ends_with(':'), asFolder) << entry;
      for (auto [text, mode] :
           {std::pair{f->AbsolutePath(), Mode::Absolute}, std::pair{f->ShellPath(), Mode::Shell},
            std::pair{f->URLPath(), Mode::URL}}) {
        auto again = GetFolderItem(text, mode);
        ASSERT_FALSE(again.isNil()) << text.bytes();
        EXPECT_EQ(again->ShellPath().bytes(), p.native()) << text.bytes();
      }
      EXPECT_EQ(f->Parent()->Child(f->Name())->ShellPath().bytes(), p.native());
    }
  }
}

// Letters, digits and characters such as : @ & = stay as they are. Everything else, non-ASCII
// bytes included, becomes %XX in uppercase hex, e.g. ';' to %3B and byte 0xFF to %FF. Folders end
// in '/'.
TEST_F(FolderItemTest, URLPathPercentEncodesBytes) {
  struct Case {
    const char* name;
    const char* encoded;
  } cases[] = {
      {"a b", "a%20b"},
      {"100%", "100%25"},
      {"#?", "%23%3F"},
      {"\xc3\xa9", "%C3%A9"},
      {"\xff", "%FF"},
      {"a:b@c&d=e", "a:b@c&d=e"},
      {"a;b", "a%3Bb"},
      {"tab\there", "tab%09here"},
      {"x\\y\"<>", "x%5Cy%22%3C%3E"},
  };
  for (const auto& c : cases) {
    auto f = item(file(c.name));
    EXPECT_EQ(f->URLPath().bytes(), "file://" + dir_.native() + "/" + c.encoded) << c.name;
  }
  auto sub = item(folder("sub dir"));
  EXPECT_EQ(sub->URLPath().bytes(), "file://" + dir_.native() + "/sub%20dir/");
  EXPECT_EQ(GetFolderItem("/", Mode::Shell)->URLPath().bytes(), "file:///");
}

// Accepted are an empty or localhost host, the scheme in any case, and a query or fragment, which
// is dropped. Rejected are another scheme or host, "file:" without "//", a truncated or non-hex
// escape, and %00, which would put NUL into a path.
TEST_F(FolderItemTest, URLFormAcceptsOnlyLocalFileURLs) {
  file("a b");
  std::string path = dir_.native() + "/a%20b";
  for (std::string url : {"file://" + path, "file://localhost" + path, "FILE://" + path,
                          "file://" + path + "?query#frag"}) {
    auto f = GetFolderItem(rt::String(url), Mode::URL);
    ASSERT_FALSE(f.isNil()) << url;
    EXPECT_EQ(f->Name().bytes(), "a b");
  }
  for (std::string url :
       {"http://host" + path, "file://elsewhere" + path, "file:" + path, "file://" + path + "%2",
        "file://" + path + "%zz", "file://" + path + "%00x"}) {
    EXPECT_TRUE(GetFolderItem(rt::String(url), Mode::URL).isNil()) << url;
  }
}

// Order is by raw bytes, so ".hidden" (0x2E) precedes "B" (0x42), which precedes "a", and names
// starting with bytes 0xC3 and 0xFF come last. Item is 1-based, and a hidden name is counted but
// not Visible.
TEST_F(FolderItemTest, ItemsAreSortedByNameBytesAndHiddenOnesInvisible) {
  for (const char* name : {"b", "a", "B", "\xc3\xa9", ".hidden", "\xff"}) file(name);
  folder("sub");
  auto dir = item(dir_);
  ASSERT_EQ(dir->Count(), 7);
  std::vector<std::string> names;
  for (std::int64_t i = 1; i <= dir->Count(); ++i) names.push_back(dir->Item(i)->Name().bytes());
  EXPECT_EQ(names, (std::vector<std::string>{".hidden", "B", "a", "b", "sub", "\xc3\xa9", "\xff"}));
  EXPECT_FALSE(dir->Item(1)->Visible());
  EXPECT_TRUE(dir->Item(2)->Visible());
  EXPECT_TRUE(dir->Item(0).isNil());
  EXPECT_TRUE(dir->Item(8).isNil());
  EXPECT_TRUE(dir->TrueItem(-1).isNil());
}

// Count takes a listing that Item keeps using until Count runs again, so Item(1) still names the
// deleted "b" and Item(2) stays nil until the listing is renewed.
TEST_F(FolderItemTest, ItemsCountInTheListingOfTheLastCount) {
  file("b");
  auto dir = item(dir_);
  ASSERT_EQ(dir->Count(), 1);
  file("a");
  fs::remove(dir_ / "b");
  EXPECT_EQ(dir->Item(1)->Name().bytes(), "b");  // gone since, so it no longer exists
  EXPECT_FALSE(dir->Item(1)->Exists());
  EXPECT_TRUE(dir->Item(2).isNil());
  ASSERT_EQ(dir->Count(), 1);
  EXPECT_EQ(dir->Item(1)->Name().bytes(), "a");
}

// Item and Child stand for a link's target; TrueItem and TrueChild stand for the link itself,
// whose parent is the folder holding the link.
TEST_F(FolderItemTest, LinksResolveThroughItemAndChildButNotTheTrueForms) {
  file("target.dst", "12345");
  folder("sub");
  fs::create_symlink("target.dst", dir_ / "link.dst");
  fs::create_symlink("sub", dir_ / "dirlink");
  fs::create_symlink("missing", dir_ / "broken");
  fs::create_symlink("loop2", dir_ / "loop1");
  fs::create_symlink("loop1", dir_ / "loop2");
  auto dir = item(dir_);
  ASSERT_EQ(dir->Count(), 7);  // broken dirlink link.dst loop1 loop2 sub target.dst

  auto link = dir->Item(3);
  EXPECT_EQ(link->Name().bytes(), "target.dst");
  EXPECT_FALSE(link->Alias());
  EXPECT_EQ(link->Length(), 5);
  auto trueLink = dir->TrueItem(3);
  EXPECT_EQ(trueLink->Name().bytes(), "link.dst");
  EXPECT_TRUE(trueLink->Alias());
  EXPECT_EQ(trueLink->Parent()->ShellPath().bytes(), dir_.native());

  auto dirLink = dir->Item(2);
  EXPECT_TRUE(dirLink->Directory());
  EXPECT_EQ(dirLink->ShellPath().bytes(), (dir_ / "sub").native());
  auto trueDirLink = dir->TrueChild("dirlink");
  // Taken as it is, a folder link is no Directory and lists nothing, yet Child through it still
  // resolves into sub.
  EXPECT_FALSE(trueDirLink->Directory());
  EXPECT_TRUE(trueDirLink->Alias());
  EXPECT_EQ(trueDirLink->Count(), 0);
  EXPECT_EQ(trueDirLink->Child("x")->ShellPath().bytes(), (dir_ / "sub" / "x").native());

  // A broken or looping link gives no item when followed, but exists as a link when taken as it
  // is.
  for (std::int64_t broken : {1, 4, 5}) {  // broken, loop1, loop2
    EXPECT_TRUE(dir->Item(broken).isNil()) << broken;
    EXPECT_TRUE(dir->TrueItem(broken)->Exists());
    EXPECT_TRUE(dir->TrueItem(broken)->Alias());
  }
  EXPECT_TRUE(dir->Child("broken").isNil());
  EXPECT_EQ(dir->Child("link.dst")->Name().bytes(), "target.dst");
  EXPECT_EQ(item(dir_ / "link.dst")->Name().bytes(), "target.dst");
}

// Links on the way are followed, a missing tail is kept as written and a trailing slash goes.
TEST_F(FolderItemTest, ResolutionFollowsLinksAndKeepsMissingTails) {
  file("plain.txt");
  folder("sub/inner");
  fs::create_symlink("sub", dir_ / "dirlink");
  fs::create_symlink("dirlink", dir_ / "chain");
  fs::create_symlink(dir_ / "sub/inner", dir_ / "abslink");
  fs::create_symlink("plain.txt", dir_ / "filelink");
  fs::create_symlink("missing", dir_ / "broken");
  fs::create_symlink("loop2", dir_ / "loop1");
  fs::create_symlink("loop1", dir_ / "loop2");
  // up points back at dir_, so sub/up/sub/up walks in a circle.
  fs::create_symlink("..", dir_ / "sub/up");
  folder(".hidden/..x");
  // A FIFO is neither file nor folder; it must still resolve, with a trailing slash dropped as
  // after a plain file.
  ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
  const std::string d = dir_.native();
  const std::string longName(300, 'n');  // longer than any name a file system takes
  const std::string underMissing = "/missing/" + longName, underFile = "/plain.txt/" + longName;
  struct Case {
    std::string text;
    Mode mode;
    const char* resolved;  // under dir_; nullptr for no item
  } cases[] = {
      {d + "/plain.txt", Mode::Shell, "/plain.txt"},
      {d + "/plain.txt/", Mode::Shell, "/plain.txt"},
      {d + "/plain.txt/x/y/", Mode::Shell, "/plain.txt/x/y"},
      {d + "/sub/", Mode::Shell, "/sub"},
      {d + "//sub///inner", Mode::Shell, "/sub/inner"},
      {d + "/sub/missing/more/", Mode::Shell, "/sub/missing/more"},
      {d + "/dirlink", Mode::Shell, "/sub"},
      {d + "/dirlink/", Mode::Shell, "/sub"},
      {d + "/chain/inner", Mode::Shell, "/sub/inner"},
      {d + "/dirlink/missing/deeper/", Mode::Shell, "/sub/missing/deeper"},
      {d + "/abslink/missing", Mode::Shell, "/sub/inner/missing"},
      {d + "/filelink", Mode::Shell, "/plain.txt"},
      {d + "/filelink/", Mode::Shell, "/plain.txt"},
      {d + "/filelink/x", Mode::Shell, "/plain.txt/x"},
      {d + "/sub/up/sub/up/plain.txt", Mode::Shell, "/plain.txt"},
      {d + "/sub/up/missing", Mode::Shell, "/missing"},
      // ".." in what was written goes with the name before it, link or not.
      {d + "/abslink/../x", Mode::Shell, "/x"},
      {d + "/dirlink/inner/../..", Mode::Shell, ""},
      {"/" + d + "/dirlink", Mode::Shell, "/sub"},
      {"//" + d + "//chain//inner//", Mode::Shell, "/sub/inner"},
      {"file://" + d + "/chain/missing", Mode::URL, "/sub/missing"},
      {"file:///" + d + "/filelink/", Mode::URL, "/plain.txt"},
      {d + "/broken", Mode::Shell, nullptr},
      {d + "/broken/x", Mode::Shell, "/broken/x"},
      {d + "/loop1", Mode::Shell, nullptr},
      {d + "/loop1/x", Mode::Shell, nullptr},
      {d + "/sub/" + std::string(5000, 'n'), Mode::Shell, nullptr},
      // Names are looked up only as far as the first missing one.
      {d + underMissing, Mode::Shell, underMissing.c_str()},
      {d + underFile, Mode::Shell, underFile.c_str()},
      {d + "/sub/" + longName, Mode::Shell, nullptr},
      {d + "/missing/dirlink", Mode::Shell, "/missing/dirlink"},
      {d + "/missing/broken", Mode::Shell, "/missing/broken"},
      {d + "/plain.txt/dirlink/", Mode::Shell, "/plain.txt/dirlink"},
      // Names that merely start with dots are names like any other.
      {d + "/.hidden/..x/...", Mode::Shell, "/.hidden/..x/..."},
      {d + "//.hidden//..x//", Mode::Shell, "/.hidden/..x"},
      {FolderItem::colonPath(d, true) + ".hidden:..x:...", Mode::Absolute, "/.hidden/..x/..."},
      {d + "/fifo", Mode::Shell, "/fifo"},
      {d + "/fifo/", Mode::Shell, "/fifo"},
  };
  // "/dirlink/inner/../.." gives "" because the two ".." cancel the names written before them and
  // end at dir_ itself, not above sub. A broken link as the last name gives nil, but with names
  // after it, it is kept as written like a missing folder. A loop gives nil anywhere. "/sub/" plus
  // 300 characters gives nil because sub exists, so the too-long name is looked up and refused.
  for (const auto& c : cases) {
    auto f = GetFolderItem(rt::String(c.text), c.mode);
    if (!c.resolved) {
      EXPECT_TRUE(f.isNil()) << c.text;
      continue;
    }
    ASSERT_FALSE(f.isNil()) << c.text;
    EXPECT_EQ(f->ShellPath().bytes(), d + c.resolved) << c.text;
  }
}

// "." and ".." go with the name before them and repeated slashes are one, from the current
// folder for a relative path, as the library's lexically_normal() has it; the item then has no
// trailing slash.
TEST_F(FolderItemTest, ShellAndURLFormsAreTakenLexically) {
  // Relative forms resolve against the current folder, so it moves to dir_ and is restored at the
  // end.
  const fs::path before = fs::current_path();
  fs::current_path(dir_);
  const std::string d = dir_.native();
  for (const std::string text :
       {"x/../y", "a/./b/", ".", "..", "./", "../", "a//b///", "x/..", "a/b/c/../../d",
        "a/../../none such", "./.././none such/.", "a/..//b/..", "\xff/../x y", "a/b/..."}) {
    for (const auto& [form, mode] :
         {std::pair{text, Mode::Shell}, std::pair{d + "//" + text, Mode::Shell},
          std::pair{"file://" + d + "/" + text, Mode::URL}}) {
      auto f = GetFolderItem(rt::String(form), mode);
      ASSERT_FALSE(f.isNil()) << form;
      // The expectation is the library's lexical normalization of dir_ joined with the text, minus
      // a trailing slash except on "/" alone; e.g. "a/b/c/../../d" gives dir_/a/d although none of
      // those names exist.
      std::string expected = (dir_ / text).lexically_normal().native();
      if (expected.size() > 1 && expected.ends_with('/')) expected.pop_back();
      EXPECT_EQ(f->ShellPath().bytes(), expected) << form;
    }
  }
  // ".." at the root stays at the root, and "/missing-x/.." cancels lexically even though
  // missing-x does not exist.
  for (const char* text :
       {"/", "//", "///", "/..", "/./..", "//..//", "/.", "/missing-x/..", "/missing-x/../"}) {
    auto f = GetFolderItem(text, Mode::Shell);
    ASSERT_FALSE(f.isNil()) << text;
    EXPECT_EQ(f->ShellPath().bytes(), "/") << text;
  }
  fs::current_path(before);
}

// Through the link, up is x, an ancestor, so abc's colon path starts with x's. sibling is x/ab,
// and "…:x:ab:" is no prefix of "…:x:abc:" because folders end in ':', whereas the shell paths
// /x/ab and /x/abc would share a prefix.
TEST_F(FolderItemTest, OnlyAncestorsHaveAPathThatStartsAFolderPath) {
  folder("x/abc");
  folder("x/ab");
  fs::create_symlink("..", dir_ / "x/abc/up");
  fs::create_symlink("../ab", dir_ / "x/abc/sibling");
  auto abc = item(dir_ / "x/abc");
  std::string scanned = abc->AbsolutePath().bytes();
  EXPECT_TRUE(scanned.starts_with(abc->Child("up")->AbsolutePath().bytes()));
  EXPECT_FALSE(scanned.starts_with(abc->Child("sibling")->AbsolutePath().bytes()));
}

// A missing item is still an object: it does not exist, is no folder, cannot be read or written,
// has length and count 0, and has as Parent the folder that would hold it.
TEST_F(FolderItemTest, MissingItemsAndBadNames) {
  file("plain.txt", "abc");
  auto missing = item(dir_ / "missing.dst");
  ASSERT_FALSE(missing.isNil());
  EXPECT_FALSE(missing->Exists());
  EXPECT_FALSE(missing->Directory());
  EXPECT_FALSE(missing->IsReadable());
  EXPECT_FALSE(missing->IsWriteable());
  EXPECT_EQ(missing->Length(), 0);
  EXPECT_EQ(missing->Count(), 0);
  EXPECT_TRUE(missing->Item(1).isNil());
  EXPECT_EQ(missing->Parent()->ShellPath().bytes(), dir_.native());

  // A child of a plain file is an item that cannot exist.
  auto inFile = item(dir_ / "plain.txt")->Child("x");
  ASSERT_FALSE(inFile.isNil());
  EXPECT_FALSE(inFile->Exists());
  EXPECT_EQ(item(dir_ / "nowhere/deeper/")->ShellPath().bytes(),
            (dir_ / "nowhere/deeper").native());

  auto dir = item(dir_);
  // Names that are empty, "." or "..", or that hold a slash or a NUL, are not single names, so
  // both child forms give nil.
  for (std::string bad : {std::string(""), std::string("."), std::string(".."), std::string("a/b"),
                          std::string("a\0b", 3)}) {
    EXPECT_TRUE(dir->Child(rt::String(bad)).isNil()) << bad;
    EXPECT_TRUE(dir->TrueChild(rt::String(bad)).isNil()) << bad;
  }
  EXPECT_TRUE(GetFolderItem(rt::String(std::string("/tmp/a\0b", 8)), Mode::Shell).isNil());
}

// The root is named "Root", has no parent, and its colon path is just "Root:". Empty text is the
// current folder, and a/../b/./c is normalized even though a does not exist.
TEST_F(FolderItemTest, RootAndCurrentFolder) {
  auto root = GetFolderItem("Root:");
  ASSERT_FALSE(root.isNil());
  EXPECT_EQ(root->ShellPath().bytes(), "/");
  EXPECT_EQ(root->Name().bytes(), "Root");
  EXPECT_EQ(root->AbsolutePath().bytes(), "Root:");
  EXPECT_TRUE(root->Parent().isNil());
  EXPECT_EQ(GetFolderItem("")->ShellPath().bytes(), fs::current_path().native());
  EXPECT_EQ(item(dir_ / "a/../b/./c")->ShellPath().bytes(), (dir_ / "b/c").native());
}

// The type comes from the FileType registry by extension, ignoring case, and a folder is
// "special/folder" whatever its name. A followed link takes its target's type; the link "alias"
// taken as it is has none, while a link to a folder taken as it is still reads as
// "special/folder".
TEST_F(FolderItemTest, TypeComesFromTheRegistryAndFoldersAreSpecial) {
  auto dst = rt::New<rt::FileType>();
  dst->setName("Tajima Embroidery File");
  dst->setExtensions(".dst");
  file("star.DST");
  file("notes.txt");
  folder("folder.dst");
  fs::create_symlink("star.DST", dir_ / "alias");
  EXPECT_EQ(item(dir_ / "star.DST")->Type().bytes(), "Tajima Embroidery File");
  EXPECT_EQ(item(dir_ / "notes.txt")->Type().bytes(), "");
  EXPECT_EQ(item(dir_ / "folder.dst")->Type().bytes(), "special/folder");
  EXPECT_EQ(item(dir_ / "alias")->Type().bytes(), "Tajima Embroidery File");
  EXPECT_EQ(item(dir_)->TrueChild("alias")->Type().bytes(), "");
  fs::create_directory_symlink("folder.dst", dir_ / "folderlink");
  EXPECT_EQ(item(dir_)->TrueChild("folderlink")->Type().bytes(), "special/folder");
}

TEST_F(FolderItemTest, LengthDateAndDisplayName) {
  EXPECT_EQ(item(file("five", "12345"))->Length(), 5);
  // UTIME_OMIT leaves the access time alone; the modification time becomes 1700000000.5 seconds
  // after the Unix epoch.
  struct timespec times[2] = {{0, UTIME_OMIT}, {1700000000, 500000000}};
  ASSERT_EQ(::utimensat(AT_FDCWD, (dir_ / "five").c_str(), times, 0), 0);
  // Date counts from its own epoch, so the expectation adds the same 2082844800 that the Date
  // tests give for the Unix epoch.
  EXPECT_DOUBLE_EQ(item(dir_ / "five")->ModificationDate()->TotalSeconds(),
                   1700000000.5 + 2082844800.0);
  EXPECT_TRUE(item(dir_ / "missing")->ModificationDate().isNil());
  EXPECT_EQ(item(folder("dir"))->Length(), 0);
  // A byte that is not UTF-8 shows as the replacement character, EF BF BD.
  EXPECT_EQ(item(file("bad \xff"))->DisplayName().bytes(), "bad \xef\xbf\xbd");
  EXPECT_EQ(item(file("caf\xc3\xa9"))->DisplayName().bytes(), "caf\xc3\xa9");
  // For a desktop entry file, DisplayName is the unlocalized Name= under [Desktop Entry], skipping
  // other groups and Name[de]; a file without that group shows its file name.
  auto entry = item(file("org.example.Stitcher.desktop",
                         "# c\n[Other]\nName=Wrong\n[Desktop Entry]\nType=Application\n"
                         "Name[de]=Sticker\nName=Stitcher\n"));
  EXPECT_EQ(entry->DisplayName().bytes(), "Stitcher");
  EXPECT_EQ(item(file("plain.desktop", "Name=x\n"))->DisplayName().bytes(), "plain.desktop");
}

// Root reads and writes whatever the mode bits say; permission checks are therefore made
// in a child process that has become an ordinary user.
bool runUnprivileged(const std::function<bool()>& check) {
  // Without root the check runs in this process. As root it runs in a forked child that drops its
  // group before its user, since after setuid it could no longer change the group. The child
  // leaves with _exit, so the parent's atexit handlers and buffered output do not run again in the
  // child.
  if (::geteuid() != 0) return check();
  pid_t pid = ::fork();
  if (pid == 0) {
    bool ok = ::setgid(65534) == 0 && ::setuid(65534) == 0 && check();
    ::_exit(ok ? 0 : 1);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // The child's exit status carries the result; a crash or a signal counts as failure.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(FolderItemTest, UnreadableAndReadOnlyFolders) {
  // mkdtemp leaves dir_ open to its owner only, and the unprivileged child must be able to enter
  // it.
  fs::permissions(dir_, fs::perms::all);
  folder("locked");
  file("locked/inside.dst");
  folder("readonly");
  file("readonly/inside.dst");
  ::chmod((dir_ / "locked").c_str(), 0);
  ::chmod((dir_ / "readonly").c_str(), 0555);
  auto locked = item(dir_ / "locked");
  auto readonly = item(dir_ / "readonly");
  // locked exists and is a folder, since stat needs only search permission on dir_, but it cannot
  // be listed, so Count is 0. readonly lists one readable item but takes no writes.
  EXPECT_TRUE(runUnprivileged([&] {
    return locked->Exists() && locked->Directory() && !locked->IsReadable() &&
           !locked->IsWriteable() && locked->Count() == 0 && locked->Item(1).isNil() &&
           readonly->IsReadable() && !readonly->IsWriteable() && readonly->Count() == 1 &&
           readonly->Item(1)->IsReadable();
  }));
  // Back in the parent, dir_ itself is writable.
  EXPECT_TRUE(item(dir_)->IsWriteable());
}

// A folder that cannot be searched hides whether anything in it exists: no item, not a guess.
TEST_F(FolderItemTest, NothingResolvesInsideAnUnsearchableFolder) {
  fs::permissions(dir_, fs::perms::all);
  folder("locked");
  file("locked/inside.dst");
  ::chmod((dir_ / "locked").c_str(), 0);
  const std::string locked = (dir_ / "locked").native();
  // The locked folder itself resolves, but any name inside it, present or not, gives nil because
  // the folder cannot be searched.
  EXPECT_TRUE(runUnprivileged([&] {
    return GetFolderItem(rt::String(locked), Mode::Shell)->ShellPath().bytes() == locked &&
           GetFolderItem(rt::String(locked + "/inside.dst"), Mode::Shell).isNil() &&
           GetFolderItem(rt::String(locked + "/missing/x"), Mode::Shell).isNil();
  }));
}

}  // namespace
