#pragma once

#include <GL/gl.h>
#include <GL/glext.h>

namespace os {

// Entry points of the OpenGL extensions the engine draws with (framebuffer objects and
// separate blend factors), looked up through EGL. A pointer that is not null does not mean the
// context offers the function: GLExtensions tells that.
struct GLFunctions {
  PFNGLGENFRAMEBUFFERSEXTPROC genFramebuffers;
  PFNGLDELETEFRAMEBUFFERSEXTPROC deleteFramebuffers;
  PFNGLBINDFRAMEBUFFEREXTPROC bindFramebuffer;
  PFNGLCHECKFRAMEBUFFERSTATUSEXTPROC checkFramebufferStatus;
  PFNGLGENRENDERBUFFERSEXTPROC genRenderbuffers;
  PFNGLDELETERENDERBUFFERSEXTPROC deleteRenderbuffers;
  PFNGLBINDRENDERBUFFEREXTPROC bindRenderbuffer;
  PFNGLRENDERBUFFERSTORAGEEXTPROC renderbufferStorage;
  PFNGLFRAMEBUFFERRENDERBUFFEREXTPROC framebufferRenderbuffer;
  PFNGLBLENDFUNCSEPARATEPROC blendFuncSeparate;

  // True when every framebuffer entry point was found.
  bool complete() const;

  // The process's table, looked up once. With Mesa the entry points do not depend on the
  // context, so one table serves every context.
  static const GLFunctions& get();
};

}  // namespace os
