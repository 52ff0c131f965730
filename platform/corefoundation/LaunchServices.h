#pragma once

#include <cstdint>

#include "runtime/core/FolderItem.h"

namespace LaunchServices {

// The application the desktop opens the item with (its desktop entry); nil when the item has
// no file reference or no application is found. The roles are passed on unchanged.
rt::Ref<rt::FolderItem> FindAppForItem(const rt::Ref<rt::FolderItem>& item, std::uint32_t roles);

}  // namespace LaunchServices
