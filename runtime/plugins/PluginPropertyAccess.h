#pragma once

#include "runtime/core/Variant.h"
#include "runtime/plugins/PluginClass.h"
#include "runtime/plugins/PluginInstance.h"

namespace rt {

// The standard property accessors: a registered property's field read and written by its
// declared type. Integer, Uint8, Single, Double, Boolean and Color are plain values; a String
// or any class is a counted reference, so writing one keeps the new value and lets go of the
// old, and reading one hands out a reference of the caller's own. The class's finalizer lets
// go of what its fields hold when the object ends.
Variant PluginPropertyValue(const PluginInstance& object, const PluginProperty& property);
void setPluginPropertyValue(PluginInstance& object, const PluginProperty& property,
                            const Variant& value);

}  // namespace rt
