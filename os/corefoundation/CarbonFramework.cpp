#include "os/corefoundation/CFBundle.h"
#include "os/corefoundation/CFNumber.h"
#include "os/corefoundation/CFRuntime.h"
#include "os/corefoundation/CFString.h"
#include "os/corefoundation/FrameworkRegistry.h"
#include "os/corefoundation/LaunchServices.h"

// The names the Core Foundation stand-ins export. Carbon is the umbrella the wrappers look
// everything up in; Core Foundation answers the same names under its own framework.

namespace os {
namespace {

// Stringizes the identifier, so the exported name always matches the C++ name, and casts its
// address to the registry's generic function type, so a caller must call it back through the right
// signature. It needs a variable named framework in scope and an identifier that names one
// function that is not overloaded.
#define CF_EXPORT_FUNCTION(name)                   \
  FrameworkRegistry::addFunction(framework, #name, \
                                 reinterpret_cast<FrameworkRegistry::Function>(&name))
// Exports the address of the variable, not its value: a lookup of kCFBooleanTrue yields where the
// CFBooleanRef is stored, and the caller reads the reference through it.
#define CF_EXPORT_DATA(name) FrameworkRegistry::addData(framework, #name, &name)

// Counting, identity, equality and hashing shared by every object type; the class registration and
// describe helpers of CFRuntime.h stay internal.
void exportRuntime(const std::string& framework) {
  CF_EXPORT_FUNCTION(CFRetain);
  CF_EXPORT_FUNCTION(CFRelease);
  CF_EXPORT_FUNCTION(CFGetRetainCount);
  CF_EXPORT_FUNCTION(CFGetTypeID);
  CF_EXPORT_FUNCTION(CFEqual);
  CF_EXPORT_FUNCTION(CFHash);
}

// The string and description calls; CFStringToUTF8 and CFStringFromUTF8 take and return
// std::string and are not exported.
void exportString(const std::string& framework) {
  CF_EXPORT_FUNCTION(CFStringGetTypeID);
  CF_EXPORT_FUNCTION(CFStringCreateWithCString);
  CF_EXPORT_FUNCTION(CFStringCreateWithBytes);
  CF_EXPORT_FUNCTION(CFStringCreateMutable);
  CF_EXPORT_FUNCTION(CFStringGetLength);
  CF_EXPORT_FUNCTION(CFStringGetMaximumSizeForEncoding);
  CF_EXPORT_FUNCTION(CFStringGetCString);
  CF_EXPORT_FUNCTION(CFStringAppend);
  CF_EXPORT_FUNCTION(CFStringLowercase);
  CF_EXPORT_FUNCTION(CFStringUppercase);
  CF_EXPORT_FUNCTION(CFLocaleGetSystem);
  CF_EXPORT_FUNCTION(CFCopyDescription);
  CF_EXPORT_FUNCTION(CFCopyTypeIDDescription);
  CF_EXPORT_FUNCTION(CFShow);
}

// Number, Boolean and null calls; their constant objects go out as data in exportData.
void exportNumber(const std::string& framework) {
  CF_EXPORT_FUNCTION(CFNumberGetTypeID);
  CF_EXPORT_FUNCTION(CFNumberCreate);
  CF_EXPORT_FUNCTION(CFNumberGetType);
  CF_EXPORT_FUNCTION(CFNumberIsFloatType);
  CF_EXPORT_FUNCTION(CFNumberGetValue);
  CF_EXPORT_FUNCTION(CFBooleanGetTypeID);
  CF_EXPORT_FUNCTION(CFBooleanGetValue);
  CF_EXPORT_FUNCTION(CFNullGetTypeID);
}

// Arrays and dictionaries; their callback tables go out as data in exportData.
void exportCollections(const std::string& framework) {
  CF_EXPORT_FUNCTION(CFArrayGetTypeID);
  CF_EXPORT_FUNCTION(CFArrayCreate);
  CF_EXPORT_FUNCTION(CFArrayCreateCopy);
  CF_EXPORT_FUNCTION(CFArrayCreateMutable);
  CF_EXPORT_FUNCTION(CFArrayGetCount);
  CF_EXPORT_FUNCTION(CFArrayGetValueAtIndex);
  CF_EXPORT_FUNCTION(CFArrayAppendValue);
  CF_EXPORT_FUNCTION(CFArraySetValueAtIndex);
  CF_EXPORT_FUNCTION(CFDictionaryGetTypeID);
  CF_EXPORT_FUNCTION(CFDictionaryCreate);
  CF_EXPORT_FUNCTION(CFDictionaryCreateCopy);
  CF_EXPORT_FUNCTION(CFDictionaryCreateMutable);
  CF_EXPORT_FUNCTION(CFDictionaryCreateMutableCopy);
  CF_EXPORT_FUNCTION(CFDictionaryGetCount);
  CF_EXPORT_FUNCTION(CFDictionaryContainsKey);
  CF_EXPORT_FUNCTION(CFDictionaryContainsValue);
  CF_EXPORT_FUNCTION(CFDictionaryGetValue);
  CF_EXPORT_FUNCTION(CFDictionaryGetValueIfPresent);
  CF_EXPORT_FUNCTION(CFDictionaryGetKeysAndValues);
  CF_EXPORT_FUNCTION(CFDictionarySetValue);
  CF_EXPORT_FUNCTION(CFDictionaryRemoveValue);
  CF_EXPORT_FUNCTION(CFDictionaryRemoveAllValues);
}

void exportByteData(const std::string& framework) {
  CF_EXPORT_FUNCTION(CFDataGetTypeID);
  CF_EXPORT_FUNCTION(CFDataCreate);
  CF_EXPORT_FUNCTION(CFDataCreateMutable);
  CF_EXPORT_FUNCTION(CFDataCreateMutableCopy);
  CF_EXPORT_FUNCTION(CFDataGetLength);
  CF_EXPORT_FUNCTION(CFDataGetBytes);
  CF_EXPORT_FUNCTION(CFDataAppendBytes);
  CF_EXPORT_FUNCTION(CFDataReplaceBytes);
  CF_EXPORT_FUNCTION(CFDataDeleteBytes);
  CF_EXPORT_FUNCTION(CFDateGetTypeID);
  CF_EXPORT_FUNCTION(CFDateCreate);
  CF_EXPORT_FUNCTION(CFDateGetAbsoluteTime);
  CF_EXPORT_FUNCTION(CFAbsoluteTimeGetCurrent);
  CF_EXPORT_FUNCTION(CFErrorGetTypeID);
  CF_EXPORT_FUNCTION(CFErrorGetCode);
  CF_EXPORT_FUNCTION(CFErrorGetDomain);
  CF_EXPORT_FUNCTION(CFErrorCopyDescription);
}

// Every function declared in CFURL.h.
void exportUrl(const std::string& framework) {
  CF_EXPORT_FUNCTION(CFURLGetTypeID);
  CF_EXPORT_FUNCTION(CFURLCreateWithString);
  CF_EXPORT_FUNCTION(CFURLCreateWithFileSystemPath);
  CF_EXPORT_FUNCTION(CFURLCreateCopyAppendingPathComponent);
  CF_EXPORT_FUNCTION(CFURLCopyAbsoluteURL);
  CF_EXPORT_FUNCTION(CFURLGetBaseURL);
  CF_EXPORT_FUNCTION(CFURLGetString);
  CF_EXPORT_FUNCTION(CFURLCopyScheme);
  CF_EXPORT_FUNCTION(CFURLCopyHostName);
  CF_EXPORT_FUNCTION(CFURLCopyNetLocation);
  CF_EXPORT_FUNCTION(CFURLCopyUserName);
  CF_EXPORT_FUNCTION(CFURLCopyPassword);
  CF_EXPORT_FUNCTION(CFURLCopyQueryString);
  CF_EXPORT_FUNCTION(CFURLCanBeDecomposed);
  CF_EXPORT_FUNCTION(CFURLGetPortNumber);
  CF_EXPORT_FUNCTION(CFURLGetFileSystemRepresentation);
}

void exportBundle(const std::string& framework) {
  CF_EXPORT_FUNCTION(CFBundleGetTypeID);
  CF_EXPORT_FUNCTION(CFBundleCreate);
  CF_EXPORT_FUNCTION(CFBundleCreateBundlesFromDirectory);
  CF_EXPORT_FUNCTION(CFBundleGetBundleWithIdentifier);
  CF_EXPORT_FUNCTION(CFBundleGetMainBundle);
  CF_EXPORT_FUNCTION(CFBundleGetInfoDictionary);
  CF_EXPORT_FUNCTION(CFBundleGetValueForInfoDictionaryKey);
  CF_EXPORT_FUNCTION(CFBundleGetIdentifier);
  CF_EXPORT_FUNCTION(CFBundleCopyBundleURL);
  CF_EXPORT_FUNCTION(CFBundleCopyExecutableURL);
  CF_EXPORT_FUNCTION(CFBundleCopyPrivateFrameworksURL);
  CF_EXPORT_FUNCTION(CFBundleCopyResourcesDirectoryURL);
  CF_EXPORT_FUNCTION(CFBundleCopySupportFilesDirectoryURL);
  CF_EXPORT_FUNCTION(CFBundleGetDataPointerForName);
  CF_EXPORT_FUNCTION(CFBundleGetFunctionPointerForName);
  CF_EXPORT_FUNCTION(CFBundleLoadExecutable);
  CF_EXPORT_FUNCTION(CFBundleLoadExecutableAndReturnError);
}

// Carbon file references and the Launch Services application lookup, published under Core
// Foundation as well as Carbon because exportAll runs for both names.
void exportFiles(const std::string& framework) {
  CF_EXPORT_FUNCTION(FSPathMakeRef);
  CF_EXPORT_FUNCTION(FSRefMakePath);
  CF_EXPORT_FUNCTION(FSGetCatalogInfo);
  CF_EXPORT_FUNCTION(LSGetApplicationForItem);
}

// Each address holds the constant: a reference, a callback table or a time interval.
void exportData(const std::string& framework) {
  CF_EXPORT_DATA(kCFBooleanTrue);
  CF_EXPORT_DATA(kCFBooleanFalse);
  CF_EXPORT_DATA(kCFNull);
  CF_EXPORT_DATA(kCFNumberNaN);
  CF_EXPORT_DATA(kCFNumberNegativeInfinity);
  CF_EXPORT_DATA(kCFNumberPositiveInfinity);
  // The three callback tables are exported by the address of each table itself.
  CF_EXPORT_DATA(kCFTypeArrayCallBacks);
  CF_EXPORT_DATA(kCFTypeDictionaryKeyCallBacks);
  CF_EXPORT_DATA(kCFTypeDictionaryValueCallBacks);
  CF_EXPORT_DATA(kCFAbsoluteTimeIntervalSince1904);
}

#undef CF_EXPORT_FUNCTION
#undef CF_EXPORT_DATA

// The nine groups share no name, so each name is added once per call, under the one framework
// passed in.
void exportAll(const std::string& framework) {
  exportRuntime(framework);
  exportString(framework);
  exportNumber(framework);
  exportCollections(framework);
  exportByteData(framework);
  exportUrl(framework);
  exportBundle(framework);
  exportFiles(framework);
  exportData(framework);
}

}  // namespace

void registerCoreFoundationFrameworks() {
  // Each lambda captures nothing and passes its own literal name, so each run of exportAll adds
  // under exactly one framework name.
  FrameworkRegistry::addLoader("Carbon.framework", [] { exportAll("Carbon.framework"); });
  FrameworkRegistry::addLoader("CoreFoundation.framework",
                               [] { exportAll("CoreFoundation.framework"); });
}

}  // namespace os
