#include "platform/corefoundation/CFString.h"

#include <gtest/gtest.h>

#include "os/corefoundation/CFNumber.h"
#include "platform/corefoundation/StringConversion.h"

namespace CF = CoreFoundation;

namespace {

TEST(CFString, ReadsBackAsUTF8) {
  struct Case {
    rt::String text;
    std::string expected;
  } cases[] = {
      {rt::String("plain"), "plain"},
      {rt::String("caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\xa7\xb5"),
       "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\xa7\xb5"},
      {rt::String("caf\xe9", rt::Encoding::Latin1), "caf\xc3\xa9"},
      {rt::String("\x8e", rt::Encoding::MacRoman), "\xc3\xa9"},
      {rt::String(std::string("cut\0here", 8)), "cut"},
      {rt::String(""), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    CF::CFString string(c.text);
    EXPECT_EQ(string.StringValue().bytes(), c.expected);
    EXPECT_EQ(string.StringValue().encoding(), rt::Encoding::UTF8);
    EXPECT_EQ(string.VariantValue().StringValue().bytes(), c.expected);
  }
}

TEST(CFString, TextWithoutAnEncodingGivesNil) {
  EXPECT_TRUE(CF::CFString(rt::String("bytes", rt::Encoding::Binary)).IsNULL());
  EXPECT_EQ(CF::CFString(nullptr, false).StringValue().bytes(), "");
}

TEST(CFString, ZeroCharacterCutsTheReading) {
  const std::uint8_t bytes[] = {'a', 0, 'b'};
  CFStringRef string = CFStringCreateWithBytes(nullptr, bytes, 3, kCFStringEncodingUTF8, false);
  EXPECT_EQ(CF::CFString(string, true).StringValue().bytes(), "a");
}

TEST(CFString, MutableStringsChange) {
  CF::CFMutableString text(rt::String("Hello, "));
  text.Append(rt::String("w\xc3\xb6rld"));
  text.ToUppercase();
  EXPECT_EQ(text.StringValue().bytes(), "HELLO, W\xc3\x96RLD");
  text.ToLowercase();
  EXPECT_EQ(text.StringValue().bytes(), "hello, w\xc3\xb6rld");
  // An immutable string is left as it is.
  CF::CFMutableString immutable(CFStringFromUTF8("fixed"), true);
  immutable.Append(rt::String("!"));
  EXPECT_EQ(immutable.StringValue().bytes(), "fixed");
}

TEST(CFString, BareReferencesAreCheckedAndCountsKept) {
  EXPECT_EQ(CF::NotRetainedStringValue(nullptr).bytes(), "");
  EXPECT_THROW(CF::NotRetainedStringValue(kCFBooleanTrue), rt::TypeMismatchException);
  const CFIndex before = CFGetRetainCount(kCFBooleanTrue);
  EXPECT_THROW(CF::RetainedStringValue(kCFBooleanTrue), rt::TypeMismatchException);
  EXPECT_EQ(CFGetRetainCount(kCFBooleanTrue), before);
  CFStringRef text = CFStringFromUTF8("id");
  EXPECT_EQ(CF::RetainedStringValue(text).bytes(), "id");
  EXPECT_EQ(CFGetRetainCount(text), 1);
  CFRelease(text);
  const CF::CFRange range = CF::CFRangeMake(5, -10);
  EXPECT_EQ(range.location, 5);
  EXPECT_EQ(range.length, -10);
}

}  // namespace
