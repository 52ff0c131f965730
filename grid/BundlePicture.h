#pragma once

#include "runtime/core/String.h"
#include "runtime/graphics/Picture.h"

// An interface picture of the application bundle: "<name>.png" in the Resources folder beside
// the program's bin folder; nil when there is none.
rt::Ref<rt::Picture> BundlePicture(const rt::String& name);
