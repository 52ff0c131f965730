/*
 * Stores a URL as its given percent-encoded text plus an optional base it retains, and works out
 * the rest on demand: absoluteText resolves the chain of bases with GLib on every call, Parsed
 * parses that result, and the part getters read from it, so a relative URL without an absolute
 * base answers null parts. Paths enter by percent-encoding raw bytes and leave by decoding them,
 * and CFURLGetString's string is made once and kept until the URL is freed.
 */
#include "os/corefoundation/CFURL.h"

#include <glib.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "os/corefoundation/CFRuntime.h"
#include "os/corefoundation/CFString.h"
#include "os/corefoundation/FileManager.h"

struct __CFURL : CFRuntimeBase {
  __CFURL(std::string t, CFURLRef b)
      : CFRuntimeBase(CFURLGetTypeID()), text(std::move(t)), base(b) {
    CFRetain(base);
  }
  // Releases the base and the cached string; a long chain of bases is freed link by link through
  // CFRelease's waiting list, not by nested destructors.
  ~__CFURL() override {
    CFRelease(base);
    CFRelease(string);
  }
  std::string text;  // as given: ASCII, percent-encoded
  CFURLRef base;
  mutable CFStringRef string = nullptr;  // CFURLGetString's answer, made on first use
};

namespace {

// ENCODED leaves escapes in the parts as written, HAS_PASSWORD splits the user information at its
// colon, and NON_DNS keeps the host from being handled as a DNS name.
constexpr GUriFlags kParseFlags =
    GUriFlags(G_URI_FLAGS_ENCODED | G_URI_FLAGS_HAS_PASSWORD | G_URI_FLAGS_NON_DNS);

bool isURLText(const std::string& text) {
  for (unsigned char c : text)
    if (c <= ' ' || c >= 0x7F || std::strchr("\"<>\\^`{|}", c)) return false;
  return true;
}

// The URL resolved against its base, or the URL itself; empty when it cannot be resolved. The
// chain of bases resolves from its far end, in a loop: it may be of any length.
std::string absoluteText(CFURLRef url) {
  std::vector<CFURLRef> chain;
  for (CFURLRef link = url; link; link = link->base) chain.push_back(link);
  std::string text = chain.back()->text;
  for (auto link = chain.rbegin() + 1; link != chain.rend(); ++link) {
    gchar* resolved =
        g_uri_resolve_relative(text.c_str(), (*link)->text.c_str(), kParseFlags, nullptr);
    if (!resolved) return {};
    text = resolved;
    g_free(resolved);
  }
  return text;
}

struct Parsed {
  GUri* uri;
  explicit Parsed(CFURLRef url)
      : uri(url ? g_uri_parse(absoluteText(url).c_str(), kParseFlags, nullptr) : nullptr) {}
  ~Parsed() {
    if (uri) g_uri_unref(uri);
  }
  Parsed(const Parsed&) = delete;
  Parsed& operator=(const Parsed&) = delete;
};

CFStringRef copyPart(CFURLRef url, const char* (*part)(GUri*)) {
  Parsed parsed(url);
  const char* text = parsed.uri ? part(parsed.uri) : nullptr;
  return text ? CFStringFromUTF8(text) : nullptr;
}

// Escapes every byte but unreserved and path characters, '%' included, with '/' kept: "/a b%"
// becomes "/a%20b%25".
std::string percentEncodedPath(const std::string& bytes) {
  gchar* escaped = g_uri_escape_bytes(reinterpret_cast<const guint8*>(bytes.data()), bytes.size(),
                                      G_URI_RESERVED_CHARS_ALLOWED_IN_PATH);
  std::string out(escaped);
  g_free(escaped);
  return out;
}

std::optional<std::string> decodedBytes(const char* escaped) {
  GBytes* bytes = g_uri_unescape_bytes(escaped, -1, nullptr, nullptr);
  if (!bytes) return std::nullopt;
  gsize size = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
  std::string out(data ? data : "", size);
  g_bytes_unref(bytes);
  // Decoded zero bytes, as from "%00", are refused because the caller copies the path out as a
  // zero-terminated string.
  if (out.find('\0') != std::string::npos) return std::nullopt;
  return out;
}

// The class's callbacks.
namespace url_class {

// Equal texts relative to equal bases, compared along the two chains in a loop.
Boolean equal(CFTypeRef a, CFTypeRef b) {
  // Texts must match at every level; the same base object, null included, ends the walk as equal,
  // and one chain ending first means unequal. URLs reaching the same absolute text by different
  // routes are not equal.
  for (auto x = static_cast<CFURLRef>(a), y = static_cast<CFURLRef>(b);; x = x->base, y = y->base) {
    if (x->text != y->text) return false;
    if (x->base == y->base) return true;
    if (!x->base || !y->base) return false;
  }
}

CFHashCode hash(CFTypeRef u) {
  return std::hash<std::string>()(static_cast<CFURLRef>(u)->text);
}

std::string describe(CFTypeRef u) {
  return absoluteText(static_cast<CFURLRef>(u));
}

}  // namespace url_class

}  // namespace

CFTypeID CFURLGetTypeID() {
  static const CFRuntimeClass cls{"CFURL", nullptr, url_class::equal, url_class::hash,
                                  url_class::describe};
  static const CFTypeID id = CFRuntimeRegisterClass(&cls);
  return id;
}

CFURLRef CFURLCreateWithString(CFAllocatorRef, CFStringRef text, CFURLRef base) {
  if (!text) return nullptr;
  const std::string utf8 = CFStringToUTF8(text);
  if (!isURLText(utf8)) return nullptr;
  // A reference with a scheme must parse whole; one without is relative and kept as given.
  const char* scheme = g_uri_peek_scheme(utf8.c_str());
  const bool valid = !scheme || g_uri_is_valid(utf8.c_str(), kParseFlags, nullptr);
  return valid ? new __CFURL(utf8, base) : nullptr;
}

CFURLRef CFURLCreateWithFileSystemPath(CFAllocatorRef, CFStringRef path, CFURLPathStyle style,
                                       Boolean isDirectory) {
  if (!path) return nullptr;
  std::string posix = CFStringToUTF8(path);
  if (style == kCFURLHFSPathStyle) {
    auto converted = FSColonPathToPOSIX(posix);
    if (!converted) return nullptr;
    posix = *converted;
  } else if (style != kCFURLPOSIXPathStyle) {
    return nullptr;
  }
  if (posix.empty() || posix.front() != '/' || posix.find('\0') != std::string::npos)
    return nullptr;
  if (isDirectory && posix.back() != '/') posix += '/';
  return new __CFURL("file://" + percentEncodedPath(posix), nullptr);
}

CFURLRef CFURLCreateCopyAppendingPathComponent(CFAllocatorRef, CFURLRef url, CFStringRef component,
                                               Boolean isDirectory) {
  if (!url || !component) return nullptr;
  std::string text = url->text;
  if (text.empty() || text.back() != '/') text += '/';
  text += percentEncodedPath(CFStringToUTF8(component));
  if (isDirectory) text += '/';
  return new __CFURL(text, url->base);
}

CFURLRef CFURLCopyAbsoluteURL(CFURLRef url) {
  if (!url) return nullptr;
  // With no base the same object comes back retained, so the caller holds one count either way.
  if (!url->base) return static_cast<CFURLRef>(CFRetain(url));
  std::string text = absoluteText(url);
  return text.empty() ? nullptr : new __CFURL(std::move(text), nullptr);
}

CFURLRef CFURLGetBaseURL(CFURLRef url) {
  return url ? url->base : nullptr;
}

CFStringRef CFURLGetString(CFURLRef url) {
  if (!url) return nullptr;
  // The string belongs to the URL and is released with it; the caller does not release it.
  if (!url->string) url->string = CFStringFromUTF8(url->text);
  return url->string;
}

CFStringRef CFURLCopyScheme(CFURLRef url) {
  return copyPart(url, g_uri_get_scheme);
}
CFStringRef CFURLCopyHostName(CFURLRef url) {
  return copyPart(url, g_uri_get_host);
}
CFStringRef CFURLCopyUserName(CFURLRef url) {
  return copyPart(url, g_uri_get_user);
}
CFStringRef CFURLCopyPassword(CFURLRef url) {
  return copyPart(url, g_uri_get_password);
}

CFStringRef CFURLCopyNetLocation(CFURLRef url) {
  Parsed parsed(url);
  if (!parsed.uri || !g_uri_get_host(parsed.uri)) return nullptr;
  std::string text;
  if (const char* user = g_uri_get_userinfo(parsed.uri)) text = std::string(user) + '@';
  text += g_uri_get_host(parsed.uri);
  if (g_uri_get_port(parsed.uri) >= 0) text += ':' + std::to_string(g_uri_get_port(parsed.uri));
  return CFStringFromUTF8(text);
}

CFStringRef CFURLCopyQueryString(CFURLRef url, CFStringRef leaveEscaped) {
  Parsed parsed(url);
  const char* query = parsed.uri ? g_uri_get_query(parsed.uri) : nullptr;
  if (!query) return nullptr;
  if (!leaveEscaped) return CFStringFromUTF8(query);
  const std::string keep = CFStringToUTF8(leaveEscaped);
  // The characters to keep go to GLib as its illegal ones: an empty set decodes every escape, and
  // GLib answers null, as this then does, for a malformed escape or one that decodes to zero or to
  // a listed character.
  gchar* decoded = g_uri_unescape_string(query, keep.empty() ? nullptr : keep.c_str());
  if (!decoded) return nullptr;
  CFStringRef answer = CFStringFromUTF8(decoded);
  g_free(decoded);
  return answer;
}

Boolean CFURLCanBeDecomposed(CFURLRef url) {
  Parsed parsed(url);
  return parsed.uri && (g_uri_get_host(parsed.uri) || g_uri_get_path(parsed.uri)[0] == '/');
}

CFIndex CFURLGetPortNumber(CFURLRef url) {
  Parsed parsed(url);
  return parsed.uri ? g_uri_get_port(parsed.uri) : -1;
}

Boolean CFURLGetFileSystemRepresentation(CFURLRef url, Boolean resolveAgainstBase,
                                         std::uint8_t* buffer, CFIndex maxLength) {
  if (!url || !buffer || maxLength <= 0) return false;
  // Without resolveAgainstBase only the URL's own text is parsed, so a relative URL answers false.
  const std::string text = resolveAgainstBase ? absoluteText(url) : url->text;
  GUri* uri = g_uri_parse(text.c_str(), kParseFlags, nullptr);
  if (!uri) return false;
  std::optional<std::string> path;
  const char* host = g_uri_get_host(uri);
  if (g_strcmp0(g_uri_get_scheme(uri), "file") == 0 &&
      (!host || !*host || g_strcmp0(host, "localhost") == 0))
    path = decodedBytes(g_uri_get_path(uri));
  g_uri_unref(uri);
  if (!path || path->empty()) return false;
  if (path->size() > 1 && path->back() == '/') path->pop_back();
  if (static_cast<CFIndex>(path->size()) + 1 > maxLength) return false;
  std::memcpy(buffer, path->c_str(), path->size() + 1);
  return true;
}
