#pragma once

#include "runtime/core/FolderItem.h"
#include "runtime/graphics/Picture.h"
#include "runtime/threads/JobThread.h"

namespace Hoopkit_Helpers {

// Makes pic the custom icon of the file f. Nothing happens for a nil file or picture, nor for
// a picture larger than the largest thumbnail (1024 pixels) in both directions. With a writer,
// the icon is encoded and written on the writer's thread while the caller waits there (see
// rt::JobThread); the caller leaves the picture alone meanwhile. Answers whether the icon was
// written.
bool SetCustomIcon(const rt::Ref<rt::FolderItem>& f, const rt::Ref<rt::Picture>& pic,
                   rt::JobThread* writer = nullptr);

}  // namespace Hoopkit_Helpers
