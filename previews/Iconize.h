#pragma once

#include "runtime/core/Object.h"
#include "runtime/core/String.h"
#include "runtime/graphics/Picture.h"

namespace hoopkit {

// Has the engine make pic the custom icon of the file at posixPath; nothing happens when no
// file is there. Answers whether the icon was written.
bool Iconize(const rt::Ref<rt::Picture>& pic, const rt::String& posixPath);

}  // namespace hoopkit
