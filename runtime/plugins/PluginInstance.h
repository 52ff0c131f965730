#pragma once

#include <cstddef>
#include <cstring>
#include <memory>

#include "runtime/core/Object.h"
#include "runtime/plugins/PluginAPI.h"
#include "runtime/plugins/PluginClass.h"

namespace rt {

// An object of a class a plug-in registered: a zero-filled data block of the class's size,
// which the plug-in's methods and the standard property accessors work on. The class's
// finalizer runs when the last reference goes.
class PluginInstance final : public Object {
 public:
  // The new object has been through neither initializer nor constructor.
  explicit PluginInstance(std::shared_ptr<const PluginClass> cls);
  ~PluginInstance() override;

  const PluginClass& pluginClass() const noexcept { return *class_; }
  void* data() noexcept { return data_.get(); }

  // The field at a property's position, copied out and in (the block has no alignment
  // promise beyond the allocator's, and positions come from the plug-in).
  template <class T>
  T field(std::size_t position) const {
    T value;
    std::memcpy(&value, checkedField(position, sizeof(T)), sizeof(T));
    return value;
  }
  template <class T>
  void setField(std::size_t position, const T& value) {
    std::memcpy(checkedField(position, sizeof(T)), &value, sizeof(T));
  }

 private:
  std::byte* checkedField(std::size_t position, std::size_t size) const;

  std::shared_ptr<const PluginClass> class_;
  std::unique_ptr<std::byte[]> data_;
};

// Objects cross the plug-in interface as their Object address.
inline PluginObjectRef pluginHandle(const Object* object) noexcept {
  return reinterpret_cast<PluginObjectRef>(const_cast<Object*>(object));
}
inline Object* pluginObject(PluginObjectRef handle) noexcept {
  return reinterpret_cast<Object*>(handle);
}

}  // namespace rt
