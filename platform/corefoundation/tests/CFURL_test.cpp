#include "platform/corefoundation/CFURL.h"

#include <gtest/gtest.h>

#include "os/corefoundation/FrameworkRegistry.h"

namespace CF = CoreFoundation;

namespace {

TEST(CFURL, AnswersItsParts) {
  CF::CFURL url(rt::String("http://ann:secret@example.org:8080/a/b?q=a%20b&x=1#top"));
  ASSERT_FALSE(url.IsNULL());
  EXPECT_EQ(url.Scheme().bytes(), "http");
  EXPECT_EQ(url.HostName().bytes(), "example.org");
  EXPECT_EQ(url.UserName().bytes(), "ann");
  EXPECT_EQ(url.Password().bytes(), "secret");
  EXPECT_EQ(url.NetLocation().bytes(), "ann:secret@example.org:8080");
  EXPECT_EQ(url.Port(), 8080);
  EXPECT_EQ(url.QueryString(rt::String("ignored")).bytes(), "q=a%20b&x=1");
  EXPECT_TRUE(url.IsDecomposable());
  EXPECT_EQ(url.BaseURL(), nullptr);
  EXPECT_EQ(url.VariantValue().StringValue().bytes(), url.StringValue().bytes());
  EXPECT_EQ(url.Path(true).bytes(), "");  // no file
}

TEST(CFURL, RelativeURLsResolveAgainstTheirBase) {
  auto base = rt::New<CF::CFURL>(rt::String("file:///home/ann/designs/"));
  CF::CFURL relative(base, rt::String("sub/rose%20red.dst"));
  EXPECT_EQ(relative.RelativeURL().bytes(), "sub/rose%20red.dst");
  EXPECT_EQ(relative.StringValue().bytes(), "file:///home/ann/designs/sub/rose%20red.dst");
  EXPECT_EQ(relative.Path(true).bytes(), "/home/ann/designs/sub/rose red.dst");
  ASSERT_TRUE(relative.BaseURL());
  EXPECT_EQ(relative.BaseURL()->StringValue().bytes(), "file:///home/ann/designs/");
  EXPECT_EQ(relative.AppendComponent("x y", true)->StringValue().bytes(),
            "file:///home/ann/designs/sub/rose%20red.dst/x%20y/");

  // A nil base, or one that holds nil, is no base.
  auto nilBase = rt::New<CF::CFURL>(nullptr, true);
  EXPECT_EQ(CF::CFURL(nilBase, rt::String("a/b")).StringValue().bytes(), "a/b");
  EXPECT_EQ(CF::CFURL(nullptr, rt::String("a/b")).StringValue().bytes(), "a/b");
}

TEST(CFURL, AURLHoldingNilAnswersDefaults) {
  CF::CFURL url(rt::String("not a url"));
  EXPECT_TRUE(url.IsNULL());
  int lookUps = 0;
  os::FrameworkRegistry::setRecorder([&](const std::string&, const std::string&) { ++lookUps; });
  EXPECT_EQ(url.Path(true).bytes(), "");
  EXPECT_EQ(url.Port(), -1);
  EXPECT_FALSE(url.IsDecomposable());
  EXPECT_EQ(url.BaseURL(), nullptr);
  EXPECT_EQ(url.Item(), nullptr);
  EXPECT_EQ(url.HostName().bytes(), "");
  EXPECT_EQ(url.QueryString("").bytes(), "");
  EXPECT_EQ(url.RelativeURL().bytes(), "");
  os::FrameworkRegistry::setRecorder(nullptr);
  EXPECT_EQ(lookUps, 0);
  ASSERT_TRUE(url.AbsoluteURL());
  EXPECT_TRUE(url.AbsoluteURL()->IsNULL());
  EXPECT_TRUE(url.AppendComponent("x", false)->IsNULL());
  EXPECT_EQ(url.StringValue().bytes(), "");
}

TEST(CFURL, FilePathsInBothStyles) {
  auto posix = CF::CFURL::CreateFromPOSIXPath("/tmp/a b/c:d", false);
  EXPECT_EQ(posix->StringValue().bytes(), "file:///tmp/a%20b/c:d");
  auto hfs = CF::CFURL::CreateFromHFSPath("Root:tmp:a b:c/d", false);
  EXPECT_EQ(hfs->StringValue().bytes(), posix->StringValue().bytes());
  EXPECT_EQ(CF::CFURL::CreateFromHFSPath("Root:tmp:", true)->StringValue().bytes(), "file:///tmp/");
  EXPECT_TRUE(CF::CFURL::CreateFromHFSPath("Other:tmp", false)->IsNULL());
  EXPECT_TRUE(CF::CFURL::CreateFromPOSIXPath("relative", false)->IsNULL());
  auto item = hfs->Item();
  ASSERT_TRUE(item);
  EXPECT_EQ(item->path(), "/tmp/a b/c:d");
}

}  // namespace
