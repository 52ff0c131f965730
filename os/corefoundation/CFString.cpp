/*
 * Keeps each string as UTF-16 code units in a counted __CFString and converts only through UTF-8:
 * fromUTF8 and toUTF8 are the core, decode and encode add a GLib charset conversion for other
 * encodings, and the case functions round-trip through GLib's UTF-8 case mapping. Invalid UTF-8
 * bytes survive as lone units U+DC80..U+DCFF, which toUTF8 writes back as the same bytes. The
 * registered class compares, hashes and describes strings by their text alone.
 */
#include "os/corefoundation/CFString.h"

#include <glib.h>

#include <cstdio>
#include <cstring>

#include "os/corefoundation/CFRuntime.h"

// isMutable is fixed at construction and is the only difference between a mutable and an immutable
// string; equal ignores it, so the two kinds compare by text.
struct __CFString : CFRuntimeBase {
  __CFString(std::u16string t, bool m)
      : CFRuntimeBase(CFStringGetTypeID()), text(std::move(t)), isMutable(m) {}
  std::u16string text;
  const bool isMutable;
};

struct __CFLocale {};

namespace {

const __CFString* str(CFStringRef s) {
  return s;
}

// Below U+10000 a code point takes one unit, else a surrogate pair: U+1F600 less 0x10000 is
// 0xF600, giving 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 = 0xDE00.
void appendCodePoint(std::u16string& out, char32_t c) {
  if (c < 0x10000) {
    out.push_back(static_cast<char16_t>(c));
  } else {
    c -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
  }
}

// UTF-8 to UTF-16; a byte that starts no valid sequence becomes U+DC00 + the byte.
std::u16string fromUTF8(std::string_view bytes) {
  std::u16string out;
  const char* p = bytes.data();
  const char* end = p + bytes.size();
  while (p < end) {
    // A zero byte is taken as U+0000 without asking GLib. The validator answers 0x110000 or more
    // for a byte that starts no complete valid sequence, so the else branch escapes that byte
    // alone: 0xFF becomes U+DCFF and the walk moves on by one byte.
    const gunichar c = *p ? g_utf8_get_char_validated(p, end - p) : 0;
    if (c < 0x110000) {
      appendCodePoint(out, c);
      p = g_utf8_next_char(p);
    } else {
      out.push_back(static_cast<char16_t>(0xDC00 + static_cast<unsigned char>(*p)));
      ++p;
    }
  }
  return out;
}

std::string toUTF8(const std::u16string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    // A high surrogate followed by a low one joins into one code point; an escape in
    // U+DC80..U+DCFF goes back as its low byte, so U+DCFF writes 0xFF; any other unit is encoded
    // alone.
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    } else if (c >= 0xDC80 && c < 0xDD00) {
      out.push_back(static_cast<char>(c - 0xDC00));  // an escaped byte goes back as itself
      continue;
    }
    char buf[6];
    out.append(buf, g_unichar_to_utf8(c, buf));
  }
  return out;
}

const char* iconvName(CFStringEncoding encoding) {
  switch (encoding) {
    case kCFStringEncodingMacRoman:
      return "MACINTOSH";
    case kCFStringEncodingWindowsLatin1:
      return "WINDOWS-1252";
    case kCFStringEncodingISOLatin1:
      return "ISO-8859-1";
    case kCFStringEncodingASCII:
      return "ASCII";
    case kCFStringEncodingUnicode:
    case kCFStringEncodingUTF16BE:
      return "UTF-16BE";
    case kCFStringEncodingUTF16LE:
      return "UTF-16LE";
    default:
      return nullptr;
  }
}

// Converts bytes with iconv; false when the encoding is unknown or the bytes do not convert.
bool convert(std::string_view bytes, const char* from, const char* to, std::string& out) {
  gsize written = 0;
  gchar* converted = g_convert(bytes.data(), bytes.size(), to, from, nullptr, &written, nullptr);
  if (!converted) return false;
  out.assign(converted, written);
  g_free(converted);
  return true;
}

bool decode(std::string_view bytes, CFStringEncoding encoding, std::u16string& out) {
  if (encoding == kCFStringEncodingUTF8) {
    out = fromUTF8(bytes);
    return true;
  }
  const char* name = iconvName(encoding);
  std::string utf8;
  // Other encodings go to UTF-8 through GLib first; an unknown encoding or bytes GLib rejects fail
  // the call.
  if (!name || !convert(bytes, name, "UTF-8", utf8)) return false;
  out = fromUTF8(utf8);
  return true;
}

bool encode(const std::u16string& text, CFStringEncoding encoding, std::string& out) {
  // Escapes become their raw bytes here, before any conversion to the target encoding.
  out = toUTF8(text);
  if (encoding == kCFStringEncodingUTF8) return true;
  const char* name = iconvName(encoding);
  std::string converted;
  if (!name || !convert(out, "UTF-8", name, converted)) return false;
  out = std::move(converted);
  return true;
}

CFStringRef make(std::u16string text) {
  return new __CFString(std::move(text), false);
}

Boolean equal(CFTypeRef a, CFTypeRef b) {
  return static_cast<CFStringRef>(a)->text == static_cast<CFStringRef>(b)->text;
}

CFHashCode hash(CFTypeRef s) {
  return std::hash<std::u16string>()(static_cast<CFStringRef>(s)->text);
}

std::string describe(CFTypeRef s) {
  return toUTF8(static_cast<CFStringRef>(s)->text);
}

}  // namespace

CFTypeID CFStringGetTypeID() {
  static const CFRuntimeClass cls{"CFString", nullptr, equal, hash, describe};
  static const CFTypeID id = CFRuntimeRegisterClass(&cls);
  return id;
}

CFStringRef CFStringCreateWithCString(CFAllocatorRef, const char* text, CFStringEncoding encoding) {
  if (!text) return nullptr;
  return CFStringCreateWithBytes(nullptr, reinterpret_cast<const std::uint8_t*>(text),
                                 std::strlen(text), encoding, false);
}

CFStringRef CFStringCreateWithBytes(CFAllocatorRef, const std::uint8_t* bytes, CFIndex length,
                                    CFStringEncoding encoding, Boolean) {
  // A null pointer is accepted only with length 0, giving an empty string; the allocator and the
  // last flag are ignored.
  if (!bytes && length) return nullptr;
  std::u16string text;
  if (!decode({reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length)}, encoding,
              text))
    return nullptr;
  return make(std::move(text));
}

CFMutableStringRef CFStringCreateMutable(CFAllocatorRef, CFIndex) {
  return new __CFString({}, true);
}

CFIndex CFStringGetLength(CFStringRef string) {
  return string ? static_cast<CFIndex>(str(string)->text.size()) : 0;
}

CFIndex CFStringGetMaximumSizeForEncoding(CFIndex length, CFStringEncoding encoding) {
  // Three bytes per unit cover UTF-8, as a surrogate pair takes four bytes for two units; other
  // encodings count four. The terminating zero is not included: 10 units in UTF-8 answer 30. The
  // guard answers -1 before the product could overflow.
  const CFIndex perUnit = encoding == kCFStringEncodingUTF8 ? 3 : 4;
  if (length < 0 || length > PTRDIFF_MAX / perUnit) return -1;
  return length * perUnit;
}

Boolean CFStringGetCString(CFStringRef string, char* buffer, CFIndex size,
                           CFStringEncoding encoding) {
  std::string bytes;
  // The whole text is encoded before the size check, and nothing is written unless it fits with
  // its zero: "abc" in UTF-8 needs size 4.
  if (!string || !buffer || size <= 0 || !encode(str(string)->text, encoding, bytes)) return false;
  if (static_cast<CFIndex>(bytes.size()) + 1 > size) return false;
  std::memcpy(buffer, bytes.data(), bytes.size());
  buffer[bytes.size()] = '\0';
  return true;
}

void CFStringAppend(CFMutableStringRef string, CFStringRef appended) {
  if (string && string->isMutable && appended) string->text += appended->text;
}

namespace {
void changeCase(CFMutableStringRef string, gchar* (*change)(const gchar*, gssize)) {
  if (!string || !string->isMutable) return;
  // GLib's case mapping takes UTF-8, so the text goes out and back through it; the length can
  // change, as when one character's case form is several characters.
  const std::string utf8 = toUTF8(string->text);
  gchar* changed = change(utf8.c_str(), static_cast<gssize>(utf8.size()));
  string->text = fromUTF8(changed);
  g_free(changed);
}
}  // namespace

void CFStringLowercase(CFMutableStringRef string, CFLocaleRef) {
  changeCase(string, g_utf8_strdown);
}

void CFStringUppercase(CFMutableStringRef string, CFLocaleRef) {
  changeCase(string, g_utf8_strup);
}

CFLocaleRef CFLocaleGetSystem() {
  static const __CFLocale system;
  return &system;
}

CFStringRef CFCopyDescription(CFTypeRef object) {
  // A new string with count 1 for the caller to release, from the class's describe hook or the
  // "<Name 0x...>" form.
  return object ? CFStringFromUTF8(CFRuntimeDescribe(object)) : nullptr;
}

CFStringRef CFCopyTypeIDDescription(CFTypeID type) {
  const CFRuntimeClass* cls = CFRuntimeGetClass(type);
  return cls ? CFStringFromUTF8(cls->className) : nullptr;
}

void CFShow(CFTypeRef object) {
  std::fprintf(stderr, "%s\n", object ? CFRuntimeDescribe(object).c_str() : "(null)");
}

std::string CFStringToUTF8(CFStringRef string) {
  return string ? toUTF8(str(string)->text) : "";
}

CFStringRef CFStringFromUTF8(const std::string& utf8) {
  return make(fromUTF8(utf8));
}
