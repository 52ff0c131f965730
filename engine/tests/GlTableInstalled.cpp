// Installs the GL's table of calls before any test runs, as the plug-in's entry point does.
#include "engine/GlAAOpenGL.h"

namespace {

[[maybe_unused]] const bool kInstalled = [] {
  glAA::GlAAFunctions::installed() = &glAA::openglFunctions();
  return true;
}();

}  // namespace
