/*
 * Captures the thread's current EGL binding when built, and on destruction restores it, or clears
 * the binding if nothing was current.
 */
#include "os/CurrentGLContextScope.h"

#include "os/NSOpenGLContext.h"

namespace os {

CurrentGLContextScope::CurrentGLContextScope()
    : display_(eglGetCurrentDisplay()),
      context_(eglGetCurrentContext()),
      draw_(eglGetCurrentSurface(EGL_DRAW)),
      read_(eglGetCurrentSurface(EGL_READ)) {}

CurrentGLContextScope::~CurrentGLContextScope() {
  // No context was current before, so none is left current.
  if (context_ == EGL_NO_CONTEXT)
    NSOpenGLContext::clearCurrentContext();
  else
    eglMakeCurrent(display_, draw_, read_, context_);
}

}  // namespace os
