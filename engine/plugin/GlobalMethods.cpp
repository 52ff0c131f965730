#include "engine/DstCode.h"
#include "engine/Iconize.h"
#include "engine/plugin/PluginClasses.h"

namespace {

// The icon writer answers whether the icon was written; a failure on the way is one it was not.
bool IconizeMethod(PluginPictureRef pic, PluginStringRef posixPath) {
  try {
    return Iconize(pic, posixPath);
  } catch (...) {
    return false;
  }
}

PluginMethodDefinition globalMethod(auto* function, const char* declaration) {
  return {reinterpret_cast<PluginFunction>(function), nullptr, declaration, 0};
}

}  // namespace

PluginMethodDefinition GlobalMethods[5] = {
    globalMethod(&GetBit, "GetBit(byte as Uint8, position as Integer) as Integer"),
    globalMethod(&IconizeMethod, "Iconize(pic as Picture, posixPath as String) as Boolean"),
    globalMethod(&DST_Decode_DX,
                 "DST_Decode_DX(byte1 as Uint8, byte2 as Uint8, byte3 as Uint8) as Integer"),
    globalMethod(&DST_Decode_DY,
                 "DST_Decode_DY(byte1 as Uint8, byte2 as Uint8, byte3 as Uint8) as Integer"),
    globalMethod(&DST_Decode_Type, "DST_Decode_Type(byte3 as Uint8) as Integer"),
};
