/*
 * Exposes a stitch to the runtime as the class Stitch, whose objects carry a StitchFields block.
 * The initializer sets the defaults. The byte constructor decodes three DST bytes into DX, DY and
 * Type through ::Stitch, and as_DST encodes those fields back into bytes returned as a runtime
 * string. The four fields are also registered as Integer properties, read and written at their
 * offsets. Each entry point first maps the object to its fields with stitchFields and returns
 * early for nil or an object of another class.
 */
#include <cstddef>
#include <string>

#include "engine/PluginServices.h"
#include "engine/Stitch.h"
#include "engine/plugin/PluginClasses.h"

namespace {

void StitchInitializer(PluginObjectRef self) {
  // Type starts at 4 and the other fields at zero; the empty constructor leaves these values as
  // they are.
  if (StitchFields* fields = stitchFields(self)) *fields = StitchFields{0, 0, 4, 0};
}

// A stitch holds nothing that needs releasing.
void StitchFinalizer(PluginObjectRef) {}

void StitchConstructor(PluginObjectRef) {}

void StitchConstructorBytes(PluginObjectRef self, uint8_t byte1, uint8_t byte2, uint8_t byte3) {
  StitchFields* fields = stitchFields(self);
  if (!fields) return;
  // ThreadNumber is not touched, so it keeps its earlier value.
  const ::Stitch decoded(byte1, byte2, byte3);
  fields->DX = decoded.DX;
  fields->DY = decoded.DY;
  fields->Type = decoded.Type;
}

PluginStringRef Stitch_as_DST(PluginObjectRef self) {
  const StitchFields* fields = stitchFields(self);
  if (!fields) return nullptr;
  // A failure while encoding or making the string gives nil, so no exception crosses into the
  // runtime.
  try {
    ::Stitch stitch;
    stitch.DX = fields->DX;
    stitch.DY = fields->DY;
    stitch.Type = fields->Type;
    return PluginServices::stringFromBytes(stitch.as_DST());
  } catch (...) {
    return nullptr;
  }
}

#define INTEGER_PROPERTY(name) standardProperty(#name, "Integer", offsetof(StitchFields, name))

const PluginPropertyDefinition stitchProperties[] = {
    INTEGER_PROPERTY(DX),
    INTEGER_PROPERTY(DY),
    INTEGER_PROPERTY(Type),
    INTEGER_PROPERTY(ThreadNumber),
};
#undef INTEGER_PROPERTY

// Operator_Convert and as_DST share one function, so converting a Stitch to a String yields its
// DST bytes.
const PluginMethodDefinition stitchMethods[] = {
    memberMethod(&StitchConstructor, "Constructor( )"),
    memberMethod(&StitchConstructorBytes,
                 "Constructor( byte1 as Uint8, byte2 as Uint8, byte3 as Uint8 )"),
    memberMethod(&Stitch_as_DST, "Operator_Convert( ) as String"),
    memberMethod(&Stitch_as_DST, "as_DST( ) as String"),
};

}  // namespace

PluginClassDefinition StitchClass{PLUGIN_INTERFACE_VERSION,
                                  "Stitch",
                                  nullptr,
                                  sizeof(StitchFields),
                                  &StitchInitializer,
                                  &StitchFinalizer,
                                  stitchProperties,
                                  std::size(stitchProperties),
                                  stitchMethods,
                                  std::size(stitchMethods),
                                  0};

StitchFields* stitchFields(PluginObjectRef self) {
  return static_cast<StitchFields*>(PluginServices::classData(self, StitchClass));
}
