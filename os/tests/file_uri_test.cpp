// File URIs as the thumbnail cache and the file managers know a path by.
#include <gtest/gtest.h>

#include <string>

#include "os/FileUri.h"

namespace {

using os::FileUri;

TEST(FileUri, PathsBecomeTheUrisGLibWouldMake) {
  struct Case {
    std::string path;
    const char* uri;
  } cases[] = {
      {"/tmp/a b.dst", "file:///tmp/a%20b.dst"},
      {"/tmp/a;b#c?.dst", "file:///tmp/a%3Bb%23c%3F.dst"},
      {"/tmp/\xc3\xa9t\xc3\xa9", "file:///tmp/%C3%A9t%C3%A9"},
      {"/tmp/./x/../y", "file:///tmp/y"},
      {"//tmp/y", "file:///tmp/y"},
      {"///tmp//y", "file:///tmp/y"},
      {"/", "file:///"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FileUri::fromPath(c.path).value_or("none"), c.uri) << c.path;
}

TEST(FileUri, EmptyPathsAndZeroBytesHaveNone) {
  EXPECT_FALSE(FileUri::fromPath(""));
  // Given 22 bytes, the string keeps its zero and the path after it, which must yield no URI
  // rather than one cut short at the zero.
  EXPECT_FALSE(FileUri::fromPath(std::string("/tmp/a.dst\0/etc/passwd", 22)));
  EXPECT_FALSE(FileUri::fromPath(std::string("\0", 1)));
}

}  // namespace
