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
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.atEnd() && b.atEnd()) return 0;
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
    bytes_ = toStdString() + other.toStdString();
    encoding_ = Encoding::UTF8;
  }
  return *this;
}

}  // namespace rt
