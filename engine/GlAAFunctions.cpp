/*
 * Supplies the module's default table of calls, each entry the GL or GLU function itself, and the
 * replaceable slot through which the module finds the table it captures next.
 */
#include "engine/GlAAFunctions.h"

#include <GL/glu.h>

namespace glAA {

const GlAAFunctions& GlAAFunctions::opengl() {
  // Built once, on the first call; the final null fills `context`, marking a table of one context,
  // while `records` and `linePiece` keep their null defaults, so primitives batch through the
  // ring.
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
                                   nullptr};
  return table;
}

// Answers the slot itself so a program or test can assign another table; until one does, it points
// at opengl()'s table.
const GlAAFunctions*& GlAAFunctions::installed() {
  static const GlAAFunctions* table = &opengl();
  return table;
}

}  // namespace glAA
