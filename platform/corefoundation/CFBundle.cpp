/*
 * Wraps Core Foundation bundles, including the main bundle, bundles found by identifier, URL or
 * folder, and the exported symbols they hold. When the wrapped reference is null, each accessor
 * first returns null, nil, false or an empty string. Otherwise it calls the matching Core
 * Foundation function, mostly through BRODELLE_LOOKUP. Names arrive as runtime strings and become
 * temporary CFStrings that are released when the call returns. Copy and Create results are wrapped
 * as owned and Get results as not owned.
 */
#include "platform/corefoundation/CFBundle.h"

#include "os/corefoundation/FrameworkRegistry.h"
#include "platform/corefoundation/CFArray.h"
#include "platform/corefoundation/CFDictionary.h"
#include "platform/corefoundation/CFError.h"
#include "platform/corefoundation/CFURL.h"
#include "platform/corefoundation/LateBound.h"
#include "platform/corefoundation/StringConversion.h"

namespace CoreFoundation {
namespace {

// A temporary string for one call.
struct TempString {
  CFStringRef ref;
  // Converted once here and released at scope end, so the CFString outlives the call that reads
  // it. Copying is deleted so that it is released only once.
  explicit TempString(const rt::String& text) : ref(StringToCFString(text)) {}
  ~TempString() { CFRelease(ref); }
  TempString(const TempString&) = delete;
  TempString& operator=(const TempString&) = delete;
};

CFBundleRef bundleRef(const CFBundle* bundle) {
  return static_cast<CFBundleRef>(const_cast<void*>(bundle->Reference()));
}

CFBundleRef mainBundle() {
  return BRODELLE_LOOKUP(LateBound, ::CFBundleGetMainBundle)();
}

}  // namespace

// The main bundle is a Get answer: the wrapper takes a count of its own, which only it gives
// back (a caller's Release without a Retain raises, as for every wrapper).
CFBundle::CFBundle() : CFType(mainBundle(), false, ClassID()) {}

CFTypeID CFBundle::ClassID() {
  static const CFTypeID id = CFBundleGetTypeID();
  return id;
}

void* CFBundle::DataPointerNotRetained(const rt::String& symbol) const {
  if (IsNULL()) return nullptr;
  TempString name(symbol);
  // Answers the address of the named exported variable, not its value, and callers dereference it
  // themselves.
  return CFBundleGetDataPointerForName(bundleRef(this), name.ref);
}

void* CFBundle::FunctionPointerForName(const rt::String& name) const {
  if (IsNULL()) return nullptr;
  TempString text(name);
  return CFBundleGetFunctionPointerForName(bundleRef(this), text.ref);
}

CFStringRef CFBundle::StringPointerRetained(const rt::String& symbol) const {
  if (IsNULL()) return nullptr;
  auto dataPointer = BRODELLE_LOOKUP(LateBound, ::CFBundleGetDataPointerForName);
  TempString name(symbol);
  // The symbol's address holds a CFStringRef, so it is read through one level of indirection; a
  // missing symbol gives null.
  auto* address = static_cast<const CFStringRef*>(dataPointer(bundleRef(this), name.ref));
  if (!address) return nullptr;
  // Retained so that the caller owns one count, which it must release.
  CFRetain(*address);
  return *address;
}

rt::Ref<CFURL> CFBundle::MakeCFURL(CFTypeRef ref, bool owned) {
  // A null Copy result becomes nil instead of a wrapper around null.
  return ref ? rt::New<CFURL>(ref, owned) : nullptr;
}

rt::Ref<CFURL> CFBundle::ExecutableFile() const {
  if (IsNULL()) return nullptr;
  return MakeCFURL(BRODELLE_LOOKUP(LateBound, ::CFBundleCopyExecutableURL)(bundleRef(this)), true);
}

rt::Ref<CFURL> CFBundle::FrameworksDirectory() const {
  if (IsNULL()) return nullptr;
  return MakeCFURL(BRODELLE_LOOKUP(LateBound, ::CFBundleCopyPrivateFrameworksURL)(bundleRef(this)),
                   true);
}

rt::Ref<CFURL> CFBundle::ResourcesDirectory() const {
  if (IsNULL()) return nullptr;
  return MakeCFURL(BRODELLE_LOOKUP(LateBound, ::CFBundleCopyResourcesDirectoryURL)(bundleRef(this)),
                   true);
}

rt::Ref<CFURL> CFBundle::SupportFilesDirectory() const {
  if (IsNULL()) return nullptr;
  return MakeCFURL(CFBundleCopySupportFilesDirectoryURL(bundleRef(this)), true);
}

rt::Ref<CFDictionary> CFBundle::InfoDictionary() const {
  if (IsNULL()) return nullptr;
  // CFBundleGetInfoDictionary follows the Get rule, so the dictionary is wrapped unowned.
  return rt::New<CFDictionary>(
      BRODELLE_LOOKUP(LateBound, ::CFBundleGetInfoDictionary)(bundleRef(this)), false);
}

rt::Ref<CFType> CFBundle::InfoDictionaryValue(const rt::String& key) const {
  if (IsNULL()) return nullptr;
  TempString name(key);
  CFTypeRef value = CFBundleGetValueForInfoDictionaryKey(bundleRef(this), name.ref);
  return value ? CFType::NewObject(value, false, 0) : nullptr;
}

bool CFBundle::Load() const {
  if (IsNULL()) return false;
  const std::string withError = "CFBundleLoadExecutableAndReturnError";
  // The error-returning load is used only when the registry finds that function; otherwise the
  // plain load below runs.
  if (os::FrameworkRegistry::function(kCarbonFramework, withError)) {
    CFErrorRef error = nullptr;
    const bool loaded =
        LateBound<&::CFBundleLoadExecutableAndReturnError>(withError)(bundleRef(this), &error) & 1;
    // Wrapping the error as owned gives back the count Core Foundation returned when the temporary
    // is destroyed.
    if (error) CFError(error, true);  // given back unread
    return loaded;
  }
  // Only the low bit of the Boolean result is kept, as in the branch above.
  return BRODELLE_LOOKUP(LateBound, ::CFBundleLoadExecutable)(bundleRef(this)) & 1;
}

rt::Ref<CFURL> CFBundle::Resource(const rt::String&, const rt::String&, const rt::String&) const {
  throw rt::RuntimeException();
}

rt::String CFBundle::Identifier() const {
  if (IsNULL()) return rt::String();
  return RetainedStringValue(BRODELLE_LOOKUP(LateBound, ::CFBundleGetIdentifier)(bundleRef(this)));
}

rt::Ref<CFURL> CFBundle::URL() const {
  if (IsNULL()) return nullptr;
  auto url =
      rt::New<CFURL>(BRODELLE_LOOKUP(LateBound, ::CFBundleCopyBundleURL)(bundleRef(this)), true);
  // Unlike the other URL accessors, this one wraps first and then checks for a null reference.
  return url->IsNULL() ? nullptr : url;
}

rt::Ref<CFBundle> CFBundle::Application() {
  // Created on the first call and shared afterwards.
  static const rt::Ref<CFBundle> application = rt::New<CFBundle>();
  return application;
}

rt::Ref<CFBundle> CFBundle::NewCFBundleFromID(const rt::String& identifier) {
  auto find = BRODELLE_LOOKUP(LateBound, ::CFBundleGetBundleWithIdentifier);
  TempString name(identifier);
  // The identifier lookup follows the Get rule, so the result is not owned. An unknown identifier
  // gives a wrapper around null rather than nil.
  return rt::New<CFBundle>(find(name.ref), false);
}

rt::Ref<CFBundle> CFBundle::NewCFBundleFromURL(const rt::Ref<CFURL>& url) {
  if (!url) return nullptr;
  auto create = BRODELLE_LOOKUP(LateBound, ::CFBundleCreate);
  return rt::New<CFBundle>(create(nullptr, static_cast<CFURLRef>(url->Reference())), true);
}

rt::Ref<CFArray> CFBundle::NewCFBundlesFromFolder(const rt::Ref<CFURL>& folder) {
  if (!folder) return nullptr;
  auto create = BRODELLE_LOOKUP(LateBound, ::CFBundleCreateBundlesFromDirectory);
  CFArrayRef bundles = create(nullptr, static_cast<CFURLRef>(folder->Reference()), nullptr);
  // A null result becomes nil; otherwise the returned array is owned.
  return bundles ? rt::New<CFArray>(bundles, true) : nullptr;
}

}  // namespace CoreFoundation
