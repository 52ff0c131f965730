#pragma once

#include "engine/GlAAFunctions.h"

namespace glAA {

// The table of the real GL and GLU, drawing in the EGL context current on the calling thread.
// Only programs that link the GL (engine_gl) have it; they install it at their start.
const GlAAFunctions& openglFunctions();

}  // namespace glAA
