#pragma once

#include "runtime/plugins/PluginAPI.h"

// Makes the picture the custom icon of the file at posixPath, the icon file managers show for
// it. Nothing happens when no file exists there. Answers whether the icon was written.
bool Iconize(PluginPictureRef pic, PluginStringRef posixPath);
