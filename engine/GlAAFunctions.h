#pragma once

#include <GL/gl.h>

#include <cstdint>

namespace glAA {

struct Vertex;

// A vertex as a table that takes the primitives' records straight draws it: position and texture
// coordinate in texels, then the colour, each channel the byte u as u / 255.0f (what an
// immediate glColor4ub gives).
struct DrawnVertex {
  float x, y, s, t;
  float r, g, b, a;
};

// A line piece as the primitives make it: three quads (round start cap, body, round end cap) as a
// strip of eight vertices in pairs across the line (linePieceVertices, engine/GlAAState.h).
struct LinePiece {
  float sx, sy, ex, ey;  // where its body starts and ends
  float nx, ny, qx, qy;  // half the quads' side, along the line and across it
  float lo, hi;          // the texture coordinates of its sides and of its caps' outer edges
  std::uint32_t
      color[4];  // 0xRRGGBBAA at the start cap's edge, the body's ends, the end cap's edge
};

// The GL calls of the antialiased primitives and their textures. The module captures the
// installed table when a context is taken over (glAAInit, glAAExit, glAAGenerateAATex) and
// makes every call through it, so a test can install a recording table in place of the GL.
struct GlAAFunctions {
  const GLubyte* (*getString)(GLenum name);
  void (*enable)(GLenum cap);
  void (*disable)(GLenum cap);
  void (*enableClientState)(GLenum array);
  void (*disableClientState)(GLenum array);
  void (*colorPointer)(GLint size, GLenum type, GLsizei stride, const void* pointer);
  void (*texCoordPointer)(GLint size, GLenum type, GLsizei stride, const void* pointer);
  void (*vertexPointer)(GLint size, GLenum type, GLsizei stride, const void* pointer);
  void (*drawArrays)(GLenum mode, GLint first, GLsizei count);
  void (*drawElements)(GLenum mode, GLsizei count, GLenum type, const void* indices);
  void (*flush)();
  GLenum (*getError)();
  void (*begin)(GLenum mode);
  void (*end)();
  void (*color4ub)(GLubyte r, GLubyte g, GLubyte b, GLubyte a);
  void (*texCoord2f)(GLfloat s, GLfloat t);
  void (*vertex2f)(GLfloat x, GLfloat y);
  void (*pixelStorei)(GLenum name, GLint value);
  void (*genTextures)(GLsizei n, GLuint* textures);
  void (*deleteTextures)(GLsizei n, const GLuint* textures);
  void (*bindTexture)(GLenum target, GLuint texture);
  void (*texParameteri)(GLenum target, GLenum name, GLint value);
  void (*texSubImage2D)(GLenum target, GLint level, GLint x, GLint y, GLsizei width, GLsizei height,
                        GLenum format, GLenum type, const void* pixels);
  GLint (*build2DMipmaps)(GLenum target, GLint internalFormat, GLsizei width, GLsizei height,
                          GLenum format, GLenum type, const void* data);
  // The context the calls draw in (in the GL's own table, the EGL context current on this
  // thread), so the module knows when its texture names stop meaning anything; null in a table
  // that has but one context.
  void* (*context)() = nullptr;
  // Takes the primitives' vertex records as they are made, in place of batching them in the
  // ring and drawing them from client arrays: a point's quad (GL_QUADS, four records) or a line
  // piece's three quads (GL_QUAD_STRIP, eight records). Null in the GL's own table.
  void (*records)(GLenum mode, const DrawnVertex* records, int count) = nullptr;
  // Takes a line piece as it is made, in place of its eight records; null in the GL's own table.
  // A table with `records` has this too.
  void (*linePiece)(const LinePiece& piece) = nullptr;

  // The table the module takes at its next capture. There is none until the program installs
  // one at its start: the real GL's (openglFunctions(), engine/GlAAOpenGL.h, in engine_gl), the
  // drawing in memory's (softwareFunctions(), engine/SoftwareTarget.h) where a program links no
  // GL, or a test's own.
  static const GlAAFunctions*& installed();
};

}  // namespace glAA
