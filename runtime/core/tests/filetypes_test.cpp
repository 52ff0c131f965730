/*
 * Checks that FileTypes::nameFor maps a file name to the name of a live FileType by extension.
 * Creating a FileType registers it, releasing it removes it, and properties set after creation
 * take effect. Matching ignores case, extensions may be listed with or without a dot and separated
 * by semicolons and spaces, and no match gives an empty name.
 */
#include <gtest/gtest.h>

#include "runtime/core/FileType.h"
#include "runtime/core/FileTypes.h"

namespace {

// Returns the Ref; the type stays in the lookup only while some Ref to it is kept.
rt::Ref<rt::FileType> makeType(const char* name, const char* extensions) {
  auto type = rt::New<rt::FileType>();
  type->setName(name);
  type->setExtensions(extensions);
  return type;
}

TEST(FileTypes, MatchesExtensionsIgnoringCase) {
  auto dst = makeType("Tajima Embroidery File", ".dst");
  // Mixes spacing, leading dots and case in one list.
  auto multi = makeType("Stitches", "exp; .KSM;dsz");
  struct Case {
    const char* file;
    const char* type;
  } cases[] = {
      {"star.dst", "Tajima Embroidery File"},
      {"STAR.DST", "Tajima Embroidery File"},
      {"a.b.Dst", "Tajima Embroidery File"},
      {"star.exp", "Stitches"},
      {"star.ksm", "Stitches"},
      {"star.DSZ", "Stitches"},
      {"star.dsts", ""},
      {"stardst", ""},
      {".dst", ""},  // a hidden name, no extension
      {"star.", ""},
      {"", ""},
      {"star.d\xc3\xa9st", ""},
  };
  // The whole extension must match: "star.dsts" and "stardst" fail, and a name that only starts
  // with a dot has no extension.
  for (const auto& c : cases) {
    EXPECT_EQ(rt::FileTypes::nameFor(c.file).bytes(), c.type) << c.file;
  }
}

// When two types claim one extension, the one made first wins; dropping its last Ref hands the
// match to the other.
TEST(FileTypes, FirstMadeWinsAndFreedTypesLeave) {
  auto first = makeType("First", ".dst");
  auto second = makeType("Second", "dst");
  EXPECT_EQ(rt::FileTypes::nameFor("x.dst").bytes(), "First");
  first = nullptr;
  EXPECT_EQ(rt::FileTypes::nameFor("x.dst").bytes(), "Second");
  second = nullptr;
  EXPECT_EQ(rt::FileTypes::nameFor("x.dst").bytes(), "");
}

// An empty extension list matches nothing, not even a name ending in a dot, and the Mac type does
// not stand in for an extension.
TEST(FileTypes, TypeWithoutExtensionsMatchesNothing) {
  auto folder = makeType("special/folder", "");
  folder->setMacType("fold");
  folder->setMacCreator("MACS");
  EXPECT_EQ(rt::FileTypes::nameFor("fold").bytes(), "");
  EXPECT_EQ(rt::FileTypes::nameFor("x.").bytes(), "");
  EXPECT_EQ(folder->MacType().bytes(), "fold");
}

TEST(FileTypes, PropertiesSetAfterMakingCount) {
  auto type = rt::New<rt::FileType>();
  EXPECT_EQ(rt::FileTypes::nameFor("x.dst").bytes(), "");
  type->setName("Tajima Embroidery File");
  type->setExtensions(".dst");
  EXPECT_EQ(rt::FileTypes::nameFor("x.dst").bytes(), "Tajima Embroidery File");
}

}  // namespace
