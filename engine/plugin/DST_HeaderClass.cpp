/*
 * Registers the plug-in class DST_Header, whose properties map directly onto the fields of a
 * DST_HeaderFields record. The initializer resets the record and the finalizer releases its Name
 * string. The file constructor reads a DST_Header from the file item's path and copies it across
 * with copyHeader. Any exception there sets Error to 1 instead.
 */
#include <cstddef>
#include <optional>
#include <string>

#include "engine/DST_Header.h"
#include "engine/PluginServices.h"
#include "engine/plugin/PluginClasses.h"

namespace {

void DST_HeaderInitializer(PluginObjectRef self) {
  // headerFields is null when the object has no storage for this class, and each entry point then
  // does nothing.
  if (DST_HeaderFields* fields = headerFields(self)) *fields = DST_HeaderFields{};
}

void DST_HeaderFinalizer(PluginObjectRef self) {
  DST_HeaderFields* fields = headerFields(self);
  if (!fields) return;
  // The runtime string is released and the pointer cleared, so a repeated finalize cannot release
  // it twice.
  PluginServices::release(fields->Name);
  fields->Name = nullptr;
}

void DST_HeaderConstructor(PluginObjectRef) {}

PluginStringRef DST_Header_Operator_Convert(PluginObjectRef) {
  return PluginServices::stringFromBytes("dummy", PLUGIN_ENCODING_ASCII);
}

void copyHeader(const DST_Header& header, DST_HeaderFields& fields) {
  // The previous Name is released before a new runtime string replaces it, so reading a header
  // into the same object again does not leak.
  PluginServices::release(fields.Name);
  fields.ColorCount = header.ColorCount;
  fields.Name = PluginServices::stringFromBytes(header.Name, PLUGIN_ENCODING_ASCII);
  fields.Height = header.Height;
  fields.StitchCount = header.StitchCount;
  fields.Width = header.Width;
  fields.posX = header.posX;
  fields.posY = header.posY;
  fields.negX = header.negX;
  fields.negY = header.negY;
  fields.Error = header.Error;
  fields.AX = header.AX;
  fields.AY = header.AY;
}

// offsetof lets the runtime read and write each property straight from the record at that offset,
// so the declared type has to fit the field.
#define HEADER_PROPERTY(name, type) standardProperty(#name, type, offsetof(DST_HeaderFields, name))

const PluginPropertyDefinition headerProperties[] = {
    HEADER_PROPERTY(ColorCount, "Integer"), HEADER_PROPERTY(Name, "String"),
    HEADER_PROPERTY(Height, "Double"),      HEADER_PROPERTY(StitchCount, "Integer"),
    HEADER_PROPERTY(Width, "Double"),       HEADER_PROPERTY(posX, "Integer"),
    HEADER_PROPERTY(posY, "Integer"),       HEADER_PROPERTY(negX, "Integer"),
    HEADER_PROPERTY(negY, "Integer"),       HEADER_PROPERTY(Error, "Integer"),
    HEADER_PROPERTY(AX, "Integer"),         HEADER_PROPERTY(AY, "Integer"),
};
#undef HEADER_PROPERTY

const PluginMethodDefinition headerMethods[] = {
    memberMethod(&DST_HeaderConstructor, "Constructor( )"),
    memberMethod(&DST_HeaderConstructorFile, "Constructor( f as FolderItem )"),
    memberMethod(&DST_Header_Operator_Convert, "Operator_Convert( ) as String"),
};

}  // namespace

// The counts come from std::size, so adding an entry to either table needs no other change.
PluginClassDefinition DST_HeaderClass{PLUGIN_INTERFACE_VERSION,
                                      "DST_Header",
                                      nullptr,
                                      sizeof(DST_HeaderFields),
                                      &DST_HeaderInitializer,
                                      &DST_HeaderFinalizer,
                                      headerProperties,
                                      std::size(headerProperties),
                                      headerMethods,
                                      std::size(headerMethods),
                                      0};

DST_HeaderFields* headerFields(PluginObjectRef self) {
  // classData returns this object's DST_HeaderFields storage for DST_HeaderClass.
  return static_cast<DST_HeaderFields*>(PluginServices::classData(self, DST_HeaderClass));
}

void DST_HeaderConstructorFile(PluginObjectRef self, PluginObjectRef f) {
  DST_HeaderFields* fields = headerFields(self);
  if (!fields) return;
  try {
    // A file item without a path opens no file, like a missing one.
    const std::optional<std::string> path = PluginServices::posixPath(f);
    // The header is read first and copied only afterwards, so a read that throws leaves the
    // earlier fields as they were, apart from Error.
    copyHeader(DST_Header(path.value_or("")), *fields);
  } catch (...) {
    // Any exception, including one from posixPath, is reported only through Error.
    fields->Error = 1;
  }
}
