/*
 * Wraps an engine plugin object that holds a design's DST header. The first two constructors make
 * the object through its init entry point, then call the matching constructor entry point; the
 * third adopts an object already made. Each getter reads one named field of that object, so every
 * read goes to the engine anew.
 */
#include "previews/DST_Header.h"

#include "previews/EngineBinding.h"

namespace hoopkit {

using rt::PluginEntrypoint;

// The object is made before the constructor entry point runs, because its handle is that call's
// first argument.
DST_Header::DST_Header()
    : object_(newEngineObject("DST_Header", PluginEntrypoint::DST_Header_init)) {
  bound<void(PluginObjectRef)>(PluginEntrypoint::DST_Header_Constructor)(
      rt::pluginHandle(object_.get()));
}

DST_Header::DST_Header(const rt::Ref<rt::FolderItem>& f)
    : object_(newEngineObject("DST_Header", PluginEntrypoint::DST_Header_init)) {
  // The file goes to the engine as its own plugin handle, beside the header's.
  bound<void(PluginObjectRef, PluginObjectRef)>(PluginEntrypoint::DST_Header_ConstructorFile)(
      rt::pluginHandle(object_.get()), rt::pluginHandle(f.get()));
}

// Refuses a nil instance here, so every getter below can dereference object_ without a check.
DST_Header::DST_Header(rt::Ref<rt::PluginInstance> object) : object_(std::move(object)) {
  if (!object_) throw rt::NilObjectException("no engine header");
}

// The type argument of field chooses how the named engine value is read.
std::int32_t DST_Header::ColorCount() const {
  return field<std::int32_t>(*object_, "ColorCount");
}
rt::String DST_Header::Name() const {
  return stringField(*object_, "Name");
}
double DST_Header::Height() const {
  return field<double>(*object_, "Height");
}
std::int32_t DST_Header::StitchCount() const {
  return field<std::int32_t>(*object_, "StitchCount");
}
double DST_Header::Width() const {
  return field<double>(*object_, "Width");
}
std::int32_t DST_Header::posX() const {
  return field<std::int32_t>(*object_, "posX");
}
std::int32_t DST_Header::posY() const {
  return field<std::int32_t>(*object_, "posY");
}
std::int32_t DST_Header::negX() const {
  return field<std::int32_t>(*object_, "negX");
}
std::int32_t DST_Header::negY() const {
  return field<std::int32_t>(*object_, "negY");
}
std::int32_t DST_Header::Error() const {
  return field<std::int32_t>(*object_, "Error");
}
std::int32_t DST_Header::AX() const {
  return field<std::int32_t>(*object_, "AX");
}
std::int32_t DST_Header::AY() const {
  return field<std::int32_t>(*object_, "AY");
}

// Calls the engine's Operator_Convert entry point on this object and turns the string it answers
// into an rt::String through adoptString.
rt::String DST_Header::Operator_Convert() const {
  return adoptString(bound<PluginStringRef(PluginObjectRef)>(
      PluginEntrypoint::DST_Header_Operator_Convert)(rt::pluginHandle(object_.get())));
}

}  // namespace hoopkit
