/*
 * Implements byte buffers, dates and errors as runtime objects. Each type registers its runtime
 * class once, through function-local statics in its GetTypeID. A buffer is a byte vector, and
 * every range a caller passes is checked by inside before any copy, erase or insert. A date is one
 * double of seconds. An error keeps its own count on its domain string for as long as it lives.
 */
#include "os/corefoundation/CFData.h"

#include <chrono>
#include <cstring>
#include <vector>

#include "os/corefoundation/CFRuntime.h"
#include "os/corefoundation/CFString.h"

struct __CFData : CFRuntimeBase {
  __CFData() : CFRuntimeBase(CFDataGetTypeID()) {}
  std::vector<std::uint8_t> bytes;
};

struct __CFDate : CFRuntimeBase {
  explicit __CFDate(CFAbsoluteTime t) : CFRuntimeBase(CFDateGetTypeID()), at(t) {}
  CFAbsoluteTime at;
};

struct __CFError : CFRuntimeBase {
  __CFError(CFStringRef d, CFIndex c, std::string text)
      : CFRuntimeBase(CFErrorGetTypeID()), domain(d), code(c), description(std::move(text)) {
    // The error holds its own count on the domain, released in the destructor, so the caller may
    // release its own count on the domain right after creating the error.
    CFRetain(domain);
  }
  ~__CFError() override { CFRelease(domain); }
  CFStringRef domain;
  CFIndex code;
  std::string description;
};

const CFTimeInterval kCFAbsoluteTimeIntervalSince1904 = 3061152000.0;

namespace {

// Compares location against length minus range.length, so no sum that could overflow is formed.
// With 10 bytes, {7, 3} fits (7 <= 7) but {8, 3} does not (8 <= 7 fails).
bool inside(CFDataRef data, CFRange range) {
  return range.location >= 0 && range.length >= 0 &&
         range.location <= CFDataGetLength(data) - range.length;
}

}  // namespace

CFTypeID CFDataGetTypeID() {
  static const CFRuntimeClass cls{
      "CFData", nullptr,
      [](CFTypeRef a, CFTypeRef b) -> Boolean {
        return static_cast<CFDataRef>(a)->bytes == static_cast<CFDataRef>(b)->bytes;
      },
      [](CFTypeRef d) -> CFHashCode { return static_cast<CFDataRef>(d)->bytes.size(); }, nullptr};
  static const CFTypeID id = CFRuntimeRegisterClass(&cls);
  return id;
}

CFDataRef CFDataCreate(CFAllocatorRef, const std::uint8_t* bytes, CFIndex length) {
  // Null for a negative length, or for a positive length with no bytes; a zero length gives an
  // empty buffer.
  if (length < 0 || (length > 0 && !bytes)) return nullptr;
  auto* data = new __CFData();
  data->bytes.assign(bytes, bytes + length);
  return data;
}

// The capacity is ignored; the vector grows as bytes are appended.
CFMutableDataRef CFDataCreateMutable(CFAllocatorRef, CFIndex) {
  return new __CFData();
}

CFMutableDataRef CFDataCreateMutableCopy(CFAllocatorRef, CFIndex, CFDataRef data) {
  if (!data) return nullptr;
  auto* copy = new __CFData();
  copy->bytes = data->bytes;
  return copy;
}

CFIndex CFDataGetLength(CFDataRef data) {
  return data ? static_cast<CFIndex>(data->bytes.size()) : 0;
}

void CFDataGetBytes(CFDataRef data, CFRange range, std::uint8_t* buffer) {
  if (!data || !buffer || !inside(data, range)) return;
  std::memcpy(buffer, data->bytes.data() + range.location, range.length);
}

void CFDataAppendBytes(CFMutableDataRef data, const std::uint8_t* bytes, CFIndex length) {
  if (data && bytes && length > 0) data->bytes.insert(data->bytes.end(), bytes, bytes + length);
}

void CFDataReplaceBytes(CFMutableDataRef data, CFRange range, const std::uint8_t* bytes,
                        CFIndex length) {
  if (!data || !inside(data, range) || length < 0 || (length > 0 && !bytes)) return;
  // The replacement is copied first, so a source pointing into this same buffer is read before
  // erase and insert move its bytes.
  const std::vector<std::uint8_t> replacement(bytes, bytes + length);
  auto first = data->bytes.begin() + range.location;
  data->bytes.erase(first, first + range.length);
  data->bytes.insert(data->bytes.begin() + range.location, replacement.begin(), replacement.end());
}

void CFDataDeleteBytes(CFMutableDataRef data, CFRange range) {
  // A zero length with null bytes passes the checks in CFDataReplaceBytes, so only the erase takes
  // effect.
  CFDataReplaceBytes(data, range, nullptr, 0);
}

CFTypeID CFDateGetTypeID() {
  static const CFRuntimeClass cls{"CFDate", nullptr,
                                  [](CFTypeRef a, CFTypeRef b) -> Boolean {
                                    return static_cast<CFDateRef>(a)->at ==
                                           static_cast<CFDateRef>(b)->at;
                                  },
                                  nullptr, nullptr};
  static const CFTypeID id = CFRuntimeRegisterClass(&cls);
  return id;
}

CFDateRef CFDateCreate(CFAllocatorRef, CFAbsoluteTime at) {
  return new __CFDate(at);
}

CFAbsoluteTime CFDateGetAbsoluteTime(CFDateRef date) {
  return date ? date->at : 0;
}

CFAbsoluteTime CFAbsoluteTimeGetCurrent() {
  using namespace std::chrono;
  const double unix = duration<double>(system_clock::now().time_since_epoch()).count();
  // For example, a Unix time of 978307260 seconds gives 60.
  return unix - 978307200.0;  // 1970 to 2001
}

CFTypeID CFErrorGetTypeID() {
  static const CFRuntimeClass cls{
      "CFError", nullptr, nullptr, nullptr, [](CFTypeRef e) -> std::string {
        // The runtime description is the text given at creation, not the domain or the code.
        return static_cast<CFErrorRef>(const_cast<void*>(e))->description;
      }};
  static const CFTypeID id = CFRuntimeRegisterClass(&cls);
  return id;
}

CFErrorRef CFErrorCreate(CFAllocatorRef, CFStringRef domain, CFIndex code,
                         const std::string& description) {
  return new __CFError(domain, code, description);
}

CFIndex CFErrorGetCode(CFErrorRef error) {
  return error ? error->code : 0;
}

CFStringRef CFErrorGetDomain(CFErrorRef error) {
  return error ? error->domain : nullptr;
}

CFStringRef CFErrorCopyDescription(CFErrorRef error) {
  return error ? CFStringFromUTF8(error->description) : nullptr;
}
