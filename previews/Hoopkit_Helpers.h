#pragma once

#include "runtime/core/FolderItem.h"
#include "runtime/graphics/Picture.h"

namespace Hoopkit_Helpers {

// Makes pic the custom icon of the file f. Nothing happens for a nil file or picture, nor for
// a picture larger than an icon in both directions.
void SetCustomIcon(const rt::Ref<rt::FolderItem>& f, const rt::Ref<rt::Picture>& pic);

}  // namespace Hoopkit_Helpers
