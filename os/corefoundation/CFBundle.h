#pragma once

// Bundles. Three kinds:
// - an application's desktop entry (a .desktop file): its identifier is the desktop id, its
//   information dictionary is made from the entry (CFBundleIdentifier, CFBundleName,
//   CFBundleExecutable, CFBundlePackageType "APPL");
// - a folder with an Info.plist (at its root or in Resources/), laid out as this system's
//   application folder: bin/ for the executable, Resources/, Plugins/;
// - a framework, found by its identifier: it answers its names from the late-binding registry.
// A bundle found by identifier or the main bundle is a Get answer: the same object for the run.

#include "os/corefoundation/CFArray.h"
#include "os/corefoundation/CFData.h"
#include "os/corefoundation/CFURL.h"

using CFBundleRef = struct __CFBundle*;

CFTypeID CFBundleGetTypeID();
// Null when the URL names no bundle.
CFBundleRef CFBundleCreate(CFAllocatorRef alloc, CFURLRef url);
CFArrayRef CFBundleCreateBundlesFromDirectory(CFAllocatorRef alloc, CFURLRef directory,
                                              CFStringRef bundleType);
CFBundleRef CFBundleGetBundleWithIdentifier(CFStringRef identifier);
CFBundleRef CFBundleGetMainBundle();

CFDictionaryRef CFBundleGetInfoDictionary(CFBundleRef bundle);
CFTypeRef CFBundleGetValueForInfoDictionaryKey(CFBundleRef bundle, CFStringRef key);
CFStringRef CFBundleGetIdentifier(CFBundleRef bundle);

CFURLRef CFBundleCopyBundleURL(CFBundleRef bundle);
CFURLRef CFBundleCopyExecutableURL(CFBundleRef bundle);
CFURLRef CFBundleCopyPrivateFrameworksURL(CFBundleRef bundle);
CFURLRef CFBundleCopyResourcesDirectoryURL(CFBundleRef bundle);
CFURLRef CFBundleCopySupportFilesDirectoryURL(CFBundleRef bundle);

// A framework's exported data and functions; null for other bundles and unknown names.
void* CFBundleGetDataPointerForName(CFBundleRef bundle, CFStringRef name);
void* CFBundleGetFunctionPointerForName(CFBundleRef bundle, CFStringRef name);
// A framework is loaded already; an application cannot be loaded into this one.
Boolean CFBundleLoadExecutable(CFBundleRef bundle);
Boolean CFBundleLoadExecutableAndReturnError(CFBundleRef bundle, CFErrorRef* error);
