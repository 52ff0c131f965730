#pragma once

#include "runtime/core/FileType.h"
#include "runtime/core/Object.h"

// The two kinds of item the application takes: DST design files (by their extension, in any
// letter case) and folders.
namespace FT_Embroidery {

// Both names, each followed by ';', for drop targets.
inline constexpr const char* All = "Tajima Embroidery File;special/folder;";

// Makes and keeps the two types; start-up calls it once, before the application object.
void _Initialize();
// The design type; nil before _Initialize.
rt::Ref<rt::FileType> TajimaDST();

}  // namespace FT_Embroidery
