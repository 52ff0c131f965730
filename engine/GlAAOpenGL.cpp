/*
 * Supplies the real GL and GLU table that also reports the current EGL context, so the module can
 * notice a change of context and stop relying on texture names made in the old one.
 */
#include "engine/GlAAOpenGL.h"

#include <EGL/egl.h>
#include <GL/glu.h>

namespace glAA {

namespace {

// Null (EGL_NO_CONTEXT) when no context is current on the calling thread.
void* currentContext() {
  return eglGetCurrentContext();
}

}  // namespace

const GlAAFunctions& openglFunctions() {
  // Same entries as GlAAFunctions::opengl() except `context`; the trailing null fills `records`
  // and `linePiece` keeps its default, so drawing still goes through the ring. Built once, on the
  // first call.
  static const GlAAFunctions table{glGetString,
                                   glEnable,
                                   glDisable,
                                   glEnableClientState,
                                   glDisableClientState,
                                   glColorPointer,
                                   glTexCoordPointer,
                                   glVertexPointer,
                                   glDrawArrays,
                                   glDrawElements,
                                   glFlush,
                                   glGetError,
                                   glBegin,
                                   glEnd,
                                   glColor4ub,
                                   glTexCoord2f,
                                   glVertex2f,
                                   glPixelStorei,
                                   glGenTextures,
                                   glDeleteTextures,
                                   glBindTexture,
                                   glTexParameteri,
                                   glTexSubImage2D,
                                   gluBuild2DMipmaps,
                                   currentContext,
                                   nullptr};
  return table;
}

}  // namespace glAA
