#include "engine/DstCode.h"
#include "engine/Iconize.h"
#include "engine/plugin/PluginClasses.h"

namespace {

// The icon writer answers nothing, so nothing may escape it either.
void IconizeMethod(PluginPictureRef pic, PluginStringRef posixPath) {
  try {
    Iconize(pic, posixPath);
  } catch (...) {
  }
}

PluginMethodDefinition globalMethod(auto* function, const char* declaration) {
  return {reinterpret_cast<PluginFunction>(function), nullptr, declaration, 0};
}

}  // namespace

PluginMethodDefinition GlobalMethods[5] = {
    globalMethod(&GetBit, "GetBit(byte as Uint8, position as Integer) as Integer"),
    globalMethod(&IconizeMethod, "Iconize(pic as Picture, posixPath as String)"),
    globalMethod(&DST_Decode_DX,
                 "DST_Decode_DX(byte1 as Uint8, byte2 as Uint8, byte3 as Uint8) as Integer"),
    globalMethod(&DST_Decode_DY,
                 "DST_Decode_DY(byte1 as Uint8, byte2 as Uint8, byte3 as Uint8) as Integer"),
    globalMethod(&DST_Decode_Type, "DST_Decode_Type(byte3 as Uint8) as Integer"),
};
