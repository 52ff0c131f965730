// The thumbnailer links no GL: the engine's primitives take this table where a program with the
// GL gets the real GL's (engine_gl). It is the table of the drawing in memory, which draws
// nothing while no target is current, so the GL's libraries are never loaded.
#include "engine/GlAAFunctions.h"
#include "engine/SoftwareTarget.h"

namespace glAA {

const GlAAFunctions& GlAAFunctions::opengl() {
  return softwareFunctions();
}

}  // namespace glAA
