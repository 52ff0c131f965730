/*
 * Wraps an engine stitch object. The first two constructors create one through the engine's
 * Stitch_init and then run an engine constructor on its handle; the third adopts one an engine
 * call handed out. Getters read named fields of the object, and the two conversions call engine
 * entry points and adopt the string each returns.
 */
#include "previews/Stitch.h"

#include "previews/EngineBinding.h"

namespace hoopkit {

using rt::PluginEntrypoint;

Stitch::Stitch() : object_(newEngineObject("Stitch", PluginEntrypoint::Stitch_init)) {
  bound<void(PluginObjectRef)>(PluginEntrypoint::Stitch_Constructor)(
      rt::pluginHandle(object_.get()));
}

Stitch::Stitch(std::uint8_t byte1, std::uint8_t byte2, std::uint8_t byte3)
    : object_(newEngineObject("Stitch", PluginEntrypoint::Stitch_init)) {
  bound<void(PluginObjectRef, std::uint8_t, std::uint8_t, std::uint8_t)>(
      PluginEntrypoint::Stitch_ConstructorBytes)(rt::pluginHandle(object_.get()), byte1, byte2,
                                                 byte3);
}

Stitch::Stitch(rt::Ref<rt::PluginInstance> object) : object_(std::move(object)) {
  // Every member dereferences object_, so a nil object is refused here rather than at the first
  // getter.
  if (!object_) throw rt::NilObjectException("no engine stitch");
}

std::int32_t Stitch::DX() const {
  // Each getter reads the field from the engine object anew; nothing is cached in this class.
  return field<std::int32_t>(*object_, "DX");
}
std::int32_t Stitch::DY() const {
  return field<std::int32_t>(*object_, "DY");
}
std::int32_t Stitch::Type() const {
  return field<std::int32_t>(*object_, "Type");
}
std::int32_t Stitch::ThreadNumber() const {
  return field<std::int32_t>(*object_, "ThreadNumber");
}

rt::String Stitch::Operator_Convert() const {
  // adoptString takes the engine's returned string into an rt::String for the caller.
  return adoptString(bound<PluginStringRef(PluginObjectRef)>(
      PluginEntrypoint::Stitch_Operator_Convert)(rt::pluginHandle(object_.get())));
}

rt::String Stitch::as_DST() const {
  return adoptString(bound<PluginStringRef(PluginObjectRef)>(PluginEntrypoint::Stitch_as_DST)(
      rt::pluginHandle(object_.get())));
}

}  // namespace hoopkit
