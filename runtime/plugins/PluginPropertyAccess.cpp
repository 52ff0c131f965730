/*
 * Reads and writes a registered property's field in a PluginInstance by its declared type name:
 * each name maps to a Kind, and each Kind to a field width. String and object kinds go through
 * exchangeReference, so the field holds its own count on the object it names and releases the old
 * one.
 */
#include "runtime/plugins/PluginPropertyAccess.h"

#include <cstdint>

#include "runtime/plugins/PluginString.h"

namespace rt {

namespace {

enum class Kind { Integer, Uint8, Single, Double, Boolean, Color, String, Object };

Kind kindOf(const std::string& type) {
  if (type == "Integer") return Kind::Integer;
  if (type == "Uint8") return Kind::Uint8;
  if (type == "Single") return Kind::Single;
  if (type == "Double") return Kind::Double;
  if (type == "Boolean") return Kind::Boolean;
  if (type == "Color") return Kind::Color;
  if (type == "String") return Kind::String;
  // Any type name not listed, including a misspelled one, is treated as an object reference.
  return Kind::Object;
}

// Replaces the counted reference in a field: the new one is kept before the old one goes, so
// writing a field's own value back is harmless.
void exchangeReference(PluginInstance& object, std::size_t position, Object* value) {
  if (value) value->retain();
  Object* old = object.field<Object*>(position);
  object.setField<Object*>(position, value);
  if (old) old->release();
}

}  // namespace

Variant PluginPropertyValue(const PluginInstance& object, const PluginProperty& property) {
  const std::size_t at = property.position;
  switch (kindOf(property.type)) {
    case Kind::Integer:
      return object.field<std::int32_t>(at);
    case Kind::Uint8:
      // Read as a single byte and widened to Integer.
      return static_cast<std::int32_t>(object.field<std::uint8_t>(at));
    case Kind::Single:
      return object.field<float>(at);
    case Kind::Double:
      return object.field<double>(at);
    case Kind::Boolean:
      return object.field<bool>(at);
    case Kind::Color:
      return Color(object.field<std::uint32_t>(at));
    case Kind::String: {
      const auto* string = dynamic_cast<const PluginString*>(object.field<Object*>(at));
      return string ? string->value() : String();
    }
    case Kind::Object:
      return Ref<Object>(object.field<Object*>(at));
  }
  return {};
}

void setPluginPropertyValue(PluginInstance& object, const PluginProperty& property,
                            const Variant& value) {
  const std::size_t at = property.position;
  switch (kindOf(property.type)) {
    case Kind::Integer:
      return object.setField(at, value.IntegerValue());
    case Kind::Uint8:
      // Only the low byte is kept, so 300 is stored as 44.
      return object.setField(at, static_cast<std::uint8_t>(value.IntegerValue()));
    case Kind::Single:
      return object.setField(at, value.SingleValue());
    case Kind::Double:
      return object.setField(at, value.DoubleValue());
    case Kind::Boolean:
      return object.setField(at, value.BooleanValue());
    case Kind::Color:
      return object.setField(at, value.ColorValue().Value());
    case Kind::String:
      // A new PluginString is made on every write, even when the text is unchanged.
      return exchangeReference(object, at, New<PluginString>(value.StringValue()).get());
    case Kind::Object:
      return exchangeReference(object, at, value.ObjectValue().get());
  }
}

}  // namespace rt
