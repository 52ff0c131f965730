/*
 * Builds the crash report's mailto: link. The description and report are turned to UTF-8, joined
 * by a separator, percent-encoded byte by byte, and cut to fit kMaxURLLength with a closing note.
 * URLEncode uses the same encoder, and URLDecode turns the escapes back into bytes.
 */
#include "windows/CrashMail.h"

#include <string>

#include "runtime/core/StringFunctions.h"
#include "runtime/threads/Scheduler.h"

namespace CrashMail {

namespace {

constexpr char kSubject[] = "Brodelle Error Report";
constexpr char kSeparator[] = "----------------------------------------";
constexpr char kCutNote[] = "[The report was cut here: it is too long for one mail link.]";

bool isLetterOrDigit(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string encode(const std::string& bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size() * 3);
  // Each byte is encoded, not each character: é is two UTF-8 bytes and becomes "%C3%A9", six
  // characters.
  for (const unsigned char c : bytes) {
    if (isLetterOrDigit(c)) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
    rt::yieldPoint();
  }
  return out;
}

// The length of the longest prefix of `utf8` whose encoding fits in `budget` characters and that
// ends on a character boundary.
std::size_t fittingPrefix(const std::string& utf8, std::size_t budget) {
  std::size_t used = 0, fits = 0;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    // Counts the way encode does: 1 for a letter or digit and 3 for any other byte. With budget 5
    // and "aé", the a makes used 1 and fits 1. The lead byte makes used 4, but the byte after it
    // continues the character, so fits stays 1. The last byte makes used 7 and stops the loop, so
    // the result is 1.
    used += isLetterOrDigit(static_cast<unsigned char>(utf8[i])) ? 1 : 3;
    if (used > budget) break;
    const bool nextStartsCharacter =
        i + 1 == utf8.size() || (static_cast<unsigned char>(utf8[i + 1]) & 0xC0) != 0x80;
    if (nextStartsCharacter) fits = i + 1;
  }
  return fits;
}

}  // namespace

rt::String URLEncode(const rt::String& s) {
  return rt::String(encode(rt::ConvertEncoding(s, rt::Encoding::UTF8).toStdString()));
}

rt::String URLDecode(const rt::String& s) {
  const std::string in = s.toStdString();
  std::string out;
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (in[i] == '+') {
      out += ' ';
    } else if (in[i] != '%') {
      out += in[i];
    } else {
      int value = 0;
      // Reads at most two hex digits, and stops early at the end of the text or at a character
      // that is not hex.
      for (std::size_t k = 1; k <= 2 && i + k < in.size() && hexValue(in[i + k]) >= 0; ++k)
        value = value * 16 + hexValue(in[i + k]);
      out += static_cast<char>(value);
      i += 2;
    }
  }
  return rt::String(out);
}

rt::String MailURL(const rt::String& address, const rt::String& description,
                   const rt::String& report) {
  const std::string eol = rt::EndOfLine().toStdString();
  const std::string head =
      "mailto:" + address.toStdString() + "?subject=" + encode(kSubject) + "&body=";
  const std::string text = rt::ConvertEncoding(report, rt::Encoding::UTF8).toStdString();
  const std::string said = rt::ConvertEncoding(description, rt::Encoding::UTF8).toStdString();
  std::string body = said.empty() ? text : said + eol + eol + kSeparator + eol + eol + text;
  const std::string note = eol + eol + kCutNote;
  // The encoded length is checked before any cut. The note's encoded length is kept out of the
  // budget, so the cut body and the note together still fit.
  if (head.size() + encode(body).size() > kMaxURLLength) {
    const std::size_t budget = kMaxURLLength - head.size() - encode(note).size();
    body = body.substr(0, fittingPrefix(body, budget)) + note;
  }
  return rt::String(head + encode(body));
}

}  // namespace CrashMail
