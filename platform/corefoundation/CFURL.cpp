/*
 * Wraps a Core Foundation URL, made from text, a folder item or a file-system path by create calls
 * that return owned references, and reads its parts back as runtime values. Each string part is
 * fetched by a static Copy function handed to the private StringValue, which reads the copy as
 * UTF-8 and gives back its count. Most system calls are looked up by name at each call, so a
 * missing function raises FunctionNotFoundException before anything runs. The accessors check for
 * a wrapper holding nil first.
 */
#include "platform/corefoundation/CFURL.h"

#include <vector>

#include "platform/corefoundation/CFString.h"
#include "platform/corefoundation/LateBound.h"
#include "platform/corefoundation/StringConversion.h"
#include "runtime/threads/Scheduler.h"

namespace CoreFoundation {
namespace {

// Path starts with 1024 bytes and doubles after each failure (1024, 2048, up to 65536), which
// makes seven attempts in all before it answers "".
constexpr std::size_t kFirstPathSize = 1024;
constexpr std::size_t kLargestPathSize = 65536;

// The base's reference goes in only for a non-nil Ref; the URL returned is owned by the caller and
// is nil for text that is no URL.
CFURLRef create(const rt::Ref<CFURL>& base, const rt::String& text) {
  auto createWithString = BRODELLE_LOOKUP(LateBound, ::CFURLCreateWithString);
  CFStringRef string = StringToCFString(text);
  CFURLRef url =
      createWithString(nullptr, string, base ? static_cast<CFURLRef>(base->Reference()) : nullptr);
  // The string was created here, so it is released here, once the URL has been made from it.
  CFRelease(string);
  return url;
}

// Looks up F under the given name and calls it on the held URL; the copy it returns belongs to the
// caller.
template <auto F>
CFStringRef copyPart(const char* function, const CFURL& url) {
  return LateBound<F>(function)(static_cast<CFURLRef>(url.Reference()));
}

}  // namespace

CFURL::CFURL(const rt::Ref<CFURL>& base, const rt::String& text)
    : CFURL(create(base, text), true) {}

CFURL::CFURL(const rt::Ref<rt::FolderItem>& item)
    : CFURL(item ? create(nullptr, item->URLPath()) : nullptr, true) {}

CFTypeID CFURL::ClassID() {
  static const CFTypeID id = CFURLGetTypeID();
  return id;
}

rt::Ref<CFURL> CFURL::AbsoluteURL() const {
  // The answer is a wrapper holding nil rather than a nil Ref, so that StringValue() can chain on
  // it and get "".
  if (IsNULL()) return rt::New<CFURL>(nullptr, true);
  return rt::New<CFURL>(BRODELLE_LOOKUP(LateBound, ::CFURLCopyAbsoluteURL)(url()), true);
}

rt::Ref<CFURL> CFURL::AppendComponent(const rt::String& component, bool isDirectory) const {
  // A URL holding nil has nothing to append to: the answer holds nil as well.
  if (IsNULL()) return rt::New<CFURL>(nullptr, true);
  CFStringRef text = StringToCFString(component);
  // This call is made directly rather than looked up by name; its copy is owned and handed to the
  // new wrapper.
  CFURLRef appended = CFURLCreateCopyAppendingPathComponent(nullptr, url(), text, isDirectory);
  CFRelease(text);
  return rt::New<CFURL>(appended, true);
}

rt::String CFURL::StringValue(CopyStringValueDelegate copy) const {
  if (IsNULL()) return rt::String();
  // Reading may throw (a copy that is no string raises TypeMismatchException), so both paths
  // release the copy exactly once.
  CFStringRef part = copy(*this);
  try {
    rt::String text = NotRetainedStringValue(part);
    Release(part);
    return text;
  } catch (...) {
    Release(part);
    throw;
  }
}

CFStringRef CFURL::CopyHostName(const CFURL& url) {
  return BRODELLE_LOOKUP(copyPart, ::CFURLCopyHostName, url);
}
CFStringRef CFURL::CopyNetLocation(const CFURL& url) {
  return BRODELLE_LOOKUP(copyPart, ::CFURLCopyNetLocation, url);
}
CFStringRef CFURL::CopyPassword(const CFURL& url) {
  return BRODELLE_LOOKUP(copyPart, ::CFURLCopyPassword, url);
}
CFStringRef CFURL::CopyScheme(const CFURL& url) {
  return BRODELLE_LOOKUP(copyPart, ::CFURLCopyScheme, url);
}
CFStringRef CFURL::CopyUserName(const CFURL& url) {
  return BRODELLE_LOOKUP(copyPart, ::CFURLCopyUserName, url);
}

CFStringRef CFURL::CopyQueryString(const CFURL& url) {
  // Both arguments, always: no characters to unescape, so the query comes back as it stands.
  return BRODELLE_LOOKUP(LateBound, ::CFURLCopyQueryString)(url.url(), nullptr);
}

rt::String CFURL::HostName() const {
  return StringValue(&CopyHostName);
}
rt::String CFURL::NetLocation() const {
  return StringValue(&CopyNetLocation);
}
rt::String CFURL::Password() const {
  return StringValue(&CopyPassword);
}
rt::String CFURL::Scheme() const {
  return StringValue(&CopyScheme);
}
rt::String CFURL::UserName() const {
  return StringValue(&CopyUserName);
}
rt::String CFURL::QueryString(const rt::String&) const {
  return StringValue(&CopyQueryString);
}

bool CFURL::IsDecomposable() const {
  if (IsNULL()) return false;
  // Only the low bit of the returned Boolean decides the answer.
  return BRODELLE_LOOKUP(LateBound, ::CFURLCanBeDecomposed)(url()) & 1;
}

std::int32_t CFURL::Port() const {
  if (IsNULL()) return -1;
  return static_cast<std::int32_t>(BRODELLE_LOOKUP(LateBound, ::CFURLGetPortNumber)(url()));
}

rt::String CFURL::Path(bool resolveAgainstBase) const {
  if (IsNULL()) return rt::String();
  std::vector<std::uint8_t> buffer(kFirstPathSize);
  for (;;) {
    auto representation = BRODELLE_LOOKUP(LateBound, ::CFURLGetFileSystemRepresentation);
    if (representation(url(), resolveAgainstBase, buffer.data(),
                       static_cast<CFIndex>(buffer.size())) &
        1)
      return rt::String(reinterpret_cast<const char*>(buffer.data()), rt::Encodings::SystemDefault);
    // Only a successful conversion is read: a failed one may leave anything in the buffer.
    // Every failed attempt yields, the last one too.
    const bool last = buffer.size() * 2 > kLargestPathSize;
    rt::yieldPoint();
    if (last) return rt::String();
    // The buffer doubles in size and is zeroed: when 1024 fails, 2048 is tried, and so on.
    buffer.assign(buffer.size() * 2, 0);
  }
}

rt::Ref<CFURL> CFURL::BaseURL() const {
  if (IsNULL()) return nullptr;
  // CFURLGetBaseURL returns a reference the wrapper does not own, hence false; a URL without a
  // base answers a nil Ref rather than a wrapper holding nil.
  auto base = rt::New<CFURL>(BRODELLE_LOOKUP(LateBound, ::CFURLGetBaseURL)(url()), false);
  return base->IsNULL() ? nullptr : base;
}

rt::Ref<rt::FolderItem> CFURL::Item() const {
  if (IsNULL()) return nullptr;
  return rt::GetFolderItem(StringValue(), rt::FolderItem::PathMode::URL);
}

rt::String CFURL::RelativeURL() const {
  if (IsNULL()) return rt::String();
  // This reference is not owned (false); for a URL made against a base, it is only the URL's own
  // relative text.
  CFString text(BRODELLE_LOOKUP(LateBound, ::CFURLGetString)(url()), false);
  return text;
}

rt::String CFURL::StringValue() const {
  // The URL is resolved against its base first, so the text is the full URL; a nil wrapper flows
  // through to "".
  return AbsoluteURL()->RelativeURL();
}

rt::Ref<CFURL> CFURL::CreateFromFilesystemPath(const rt::String& path, std::int32_t style,
                                               bool isDirectory) {
  auto create = BRODELLE_LOOKUP(LateBound, ::CFURLCreateWithFileSystemPath);
  CFStringRef text = StringToCFString(path);
  // style is the system's path style constant; the new URL is owned, hence true.
  CFURLRef url = create(nullptr, text, style, isDirectory);
  CFRelease(text);
  return rt::New<CFURL>(url, true);
}

rt::Ref<CFURL> CFURL::CreateFromHFSPath(const rt::String& path, bool isDirectory) {
  return CreateFromFilesystemPath(path, kCFURLHFSPathStyle, isDirectory);
}

rt::Ref<CFURL> CFURL::CreateFromPOSIXPath(const rt::String& path, bool isDirectory) {
  return CreateFromFilesystemPath(path, kCFURLPOSIXPathStyle, isDirectory);
}

}  // namespace CoreFoundation
