/*
 * Checks CrashMail's percent encoding and decoding, and the mailto link it builds from an address,
 * an optional description and a report. The helpers below pass plain byte strings through
 * rt::String, so each case can be written as UTF-8 bytes. The last test shows that a report too
 * long for one link is cut at a whole character and ends with a note.
 */
#include <gtest/gtest.h>

#include <QString>
#include <string>

#include "windows/CrashMail.h"

namespace {

// Both helpers convert to rt::String and back, so every expectation below is a UTF-8 byte string
// and not a QString.
std::string enc(const std::string& s) {
  return CrashMail::URLEncode(rt::String(s)).toStdString();
}
std::string dec(const std::string& s) {
  return CrashMail::URLDecode(rt::String(s)).toStdString();
}

// Each byte that is not an ASCII letter or digit becomes %XX in upper-case hex, the hyphen
// included. A multi-byte character is encoded byte by byte, so none of its bytes is lost. The
// empty string stays empty.
TEST(CrashMail, EncodesEverythingButLettersAndDigits) {
  const std::pair<std::string, std::string> cases[] = {
      {"a b", "a%20b"},
      {"50%", "50%25"},
      {"x-y", "x%2Dy"},
      {"Abc09", "Abc09"},
      {"", ""},
      {"\r\n", "%0D%0A"},
      {"&?#=+", "%26%3F%23%3D%2B"},
      {"\xC3\xA9", "%C3%A9"},         // é: its two UTF-8 bytes
      {"\xE2\x82\xAC", "%E2%82%AC"},  // €: nothing of it lost
  };
  for (const auto& [text, encoded] : cases) EXPECT_EQ(enc(text), encoded) << text;
}

TEST(CrashMail, DecodesPlusAndEscapes) {
  // A plus decodes to a space and %41 to 'A'. The decoder therefore accepts plus signs even though
  // the encoder never writes them.
  EXPECT_EQ(dec("a+b%41"), "a bA");
  // A cut-off escape does not fail. "%4" gives the byte 4, and a lone "%" gives one NUL byte.
  EXPECT_EQ(dec("%4"), std::string("\x04"));
  EXPECT_EQ(dec("%"), std::string(1, '\0'));
  const std::string awkward = "R\xC3\xA9sum\xC3\xA9 & more? #1 100% \n\xE2\x82\xAC";
  // The round trip covers multi-byte characters, reserved signs, a percent sign and a newline
  // together.
  EXPECT_EQ(dec(enc(awkward)), awkward);
}

TEST(CrashMail, BodyWithAndWithoutDescription) {
  // Both links must begin with this exact prefix, with the subject already encoded. Only the body
  // that follows it differs.
  const std::string head = "mailto:crash@example.org?subject=Brodelle%20Error%20Report&body=";
  const std::string alone =
      CrashMail::MailURL(rt::String("crash@example.org"), rt::String(""), rt::String("the report"))
          .toStdString();
  EXPECT_EQ(alone, head + "the%20report");

  const std::string both =
      CrashMail::MailURL(rt::String("crash@example.org"), rt::String("x"), rt::String("r&b?"))
          .toStdString();
  ASSERT_EQ(both.rfind(head, 0), 0u);
  // With a description, the body is the description, a blank line, 40 dashes, a blank line, and
  // then the report.
  EXPECT_EQ(dec(both.substr(head.size())), "x\n\n" + std::string(40, '-') + "\n\nr&b?");
}

TEST(CrashMail, TooLongBodyIsCutAtACharacterWithANote) {
  // Repeating a short run of two-byte characters pushes the report past 100,000 bytes, far beyond
  // kMaxURLLength, so the body must be cut.
  std::string report;
  while (report.size() < 100'000) report += "\xC3\xA9t\xC3\xA9 ";
  const std::string url =
      CrashMail::MailURL(rt::String("a@b.c"), rt::String(""), rt::String(report)).toStdString();
  EXPECT_LE(url.size(), CrashMail::kMaxURLLength);
  const std::string body = dec(url.substr(url.find("&body=") + 6));
  const std::string note = "[The report was cut here: it is too long for one mail link.]";
  ASSERT_GE(body.size(), note.size());
  EXPECT_EQ(body.substr(body.size() - note.size()), note);
  // What is kept is the body without the note and the two characters that separate it from the
  // note. It must be a prefix of the original report.
  const std::string kept = body.substr(0, body.size() - note.size() - 2);
  EXPECT_EQ(report.rfind(kept, 0), 0u);
  // Decoding and re-encoding through QString leaves the kept text unchanged only if the cut fell
  // between whole UTF-8 characters.
  EXPECT_EQ(QString::fromUtf8(kept.data(), qsizetype(kept.size())).toUtf8().toStdString(), kept);
}

}  // namespace
