#pragma once

#include "platform/corefoundation/CFBundle.h"

namespace Carbon {

// The Carbon framework's bundle, asked for anew at every call; the exported constants are
// read through it.
rt::Ref<CoreFoundation::CFBundle> Bundle();

}  // namespace Carbon
