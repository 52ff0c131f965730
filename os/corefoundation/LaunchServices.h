#pragma once

// The default application of a file, from the desktop's own answer: the file's content type
// (shared-mime-info) and that type's default handler (mimeapps.list). An application is its
// desktop entry, the entry's file standing for the application's bundle.

#include "os/corefoundation/CFURL.h"
#include "os/corefoundation/FileManager.h"

using LSRolesMask = std::uint32_t;
enum : OSStatus { kLSApplicationNotFoundErr = -10814 };

// Fills outApp (and outAppURL when not null, owned by the caller) with the default
// application's desktop entry; the desktop has one default per type, whatever the roles.
OSStatus LSGetApplicationForItem(const FSRef* item, LSRolesMask roles, FSRef* outApp,
                                 CFURLRef* outAppURL);
