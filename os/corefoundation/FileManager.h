#pragma once

// File Manager references over POSIX paths. An FSRef record is opaque to its users: it holds
// a pointer-sized serial number that names one interned absolute path. Paths also have the
// colon form: the one root volume, then each component joined by ':', a ':' inside a name
// written as '/'; a folder's colon path ends with ':'.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "os/corefoundation/CFBase.h"

using OSStatus = std::int32_t;
using OSErr = std::int16_t;

struct FSRef {
  std::uint8_t hidden[80];
};

enum : OSErr { noErr = 0, paramErr = -50, fnfErr = -43 };

inline constexpr std::string_view kFSRootVolumeName = "Root";

// Fills ref for an existing file or folder.
OSStatus FSPathMakeRef(const std::uint8_t* path, FSRef* ref, Boolean* isDirectory);
// Writes the path a reference names, with a terminating zero.
OSStatus FSRefMakePath(const FSRef* ref, std::uint8_t* path, std::uint32_t maxPathSize);
// Only the status is answered here: noErr when the reference names an existing entry.
OSErr FSGetCatalogInfo(const FSRef* ref, std::uint32_t whichInfo, void* catalogInfo, void* outName,
                       void* fsSpec, FSRef* parentRef);

// The POSIX path of a colon path; nullopt for a string that is no colon path of the root volume.
std::optional<std::string> FSColonPathToPOSIX(std::string_view colon);
// The path of a reference made by FSPathMakeRef; nullopt for any other bytes.
std::optional<std::string> FSRefPath(const FSRef* ref);
