/*
 * Implements String's character-level operations over CharReader, which decodes one character at a
 * time in the string's own encoding. Because of this, comparing, hashing and isolating all work
 * across encodings. Both compare and hash fold case, which keeps hash consistent with ==.
 */
#include "runtime/core/String.h"

namespace rt {

namespace {

// Walks the characters of a string one at a time.
class CharReader {
 public:
  explicit CharReader(const String& s) : s_(s) {}
  bool atEnd() const { return pos_ >= s_.bytes().size(); }
  char32_t next() {
    const DecodedChar c = decodeChar(s_.bytes(), pos_, s_.encoding());
    pos_ += c.length;
    return c.code;
  }

 private:
  const String& s_;
  std::size_t pos_ = 0;
};

}  // namespace

std::string String::toStdString() const {
  if (encoding_ == Encoding::Binary) return bytes_;
  return convertText(bytes_, encoding_, Encoding::UTF8);
}

String String::converted(Encoding encoding) const {
  return String(convertText(bytes_, encoding_, encoding), encoding);
}

int String::compare(const String& other, bool ignoreCase) const {
  CharReader a(*this), b(other);
  while (!a.atEnd() && !b.atEnd()) {
    char32_t x = a.next(), y = b.next();
    if (ignoreCase) x = foldCase(x), y = foldCase(y);
    // The first differing character decides, so "abc" against "abd" gives -1 at the third
    // character.
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.atEnd() && b.atEnd()) return 0;
  // A string that runs out first orders first, so "ab" comes before "abc".
  return a.atEnd() ? -1 : 1;
}

std::size_t String::hash() const {
  // FNV-1a over the folded characters, so that strings equal under == hash alike.
  std::size_t h = 14695981039346656037ull;
  for (CharReader r(*this); !r.atEnd();) {
    h ^= foldCase(r.next());
    h *= 1099511628211ull;
  }
  return h;
}

String& String::operator+=(const String& other) {
  if (other.encoding_ == encoding_) {
    bytes_ += other.bytes_;
  } else {
    // toStdString gives UTF-8 for text encodings, which is why the joined bytes are tagged UTF8.
    bytes_ = toStdString() + other.toStdString();
    encoding_ = Encoding::UTF8;
  }
  return *this;
}

String isolated(const String& name) {
  static constexpr std::string_view kFirstStrongIsolate = "\u2068", kPopIsolate = "\u2069";
  const String text(name.toStdString());
  // Isolates the name opens and leaves open, and closings it has no opening for.
  std::size_t open = 0, unopened = 0;
  for (CharReader r(text); !r.atEnd();) {
    const char32_t c = r.next();
    if (c >= 0x2066 && c <= 0x2068) {
      ++open;
    } else if (c == 0x2069) {
      if (open > 0)
        --open;
      else
        ++unopened;
    }
  }
  std::string result;
  // One isolate more than the unopened closings is added, and one pop more than the open ones. For
  // a name with one stray closing, this gives two FIRST STRONG ISOLATEs before the name and one
  // POP after it.
  for (std::size_t k = 0; k <= unopened; ++k) result += kFirstStrongIsolate;
  result += text.bytes();
  for (std::size_t k = 0; k <= open; ++k) result += kPopIsolate;
  return String(std::move(result));
}

}  // namespace rt
