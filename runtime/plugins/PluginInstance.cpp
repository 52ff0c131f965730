/*
 * Holds a plug-in class's zero-filled data block and runs the class's finalizer on destruction.
 */
#include "runtime/plugins/PluginInstance.h"

#include "runtime/core/Exceptions.h"

namespace rt {

PluginInstance::PluginInstance(std::shared_ptr<const PluginClass> cls)
    : class_(std::move(cls)), data_(new std::byte[class_->dataSize]()) {}

PluginInstance::~PluginInstance() {
  if (class_->finalizer) class_->finalizer(pluginHandle(this));
}

// Subtracting avoids overflow: with dataSize 8, position 6 and size 4, the size exceeds 2 and the
// call throws.
std::byte* PluginInstance::checkedField(std::size_t position, std::size_t size) const {
  if (position > class_->dataSize || size > class_->dataSize - position)
    throw OutOfBoundsException("field outside the data of " + class_->name);
  return data_.get() + position;
}

}  // namespace rt
