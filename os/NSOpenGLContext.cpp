/*
 * Creates, binds and destroys surfaceless desktop OpenGL contexts on a format's display and
 * config. A context is made current without surfaces, and clearCurrentContext unbinds whatever
 * display is current on the thread.
 */
#include "os/NSOpenGLContext.h"

#include <EGL/eglext.h>

#include "os/EglDisplay.h"

namespace os {

std::unique_ptr<NSOpenGLContext> NSOpenGLContext::initWithFormat(const NSOpenGLPixelFormat& format,
                                                                 const NSOpenGLContext* share) {
  // The API binding is per thread; contexts may be made on any thread.
  if (!eglBindAPI(EGL_OPENGL_API)) return nullptr;
  // Asks for the compatibility profile, so the legacy fixed-function calls stay available.
  const EGLint attributes[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK,
                               EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT, EGL_NONE};
  EGLContext context =
      eglCreateContext(format.display(), format.config(),
                       share != nullptr ? share->context_ : EGL_NO_CONTEXT, attributes);
  if (context == EGL_NO_CONTEXT) return nullptr;
  return std::unique_ptr<NSOpenGLContext>(new NSOpenGLContext(format.display(), context));
}

NSOpenGLContext::~NSOpenGLContext() {
  // Unbinding first lets EGL destroy the context now, rather than defer it while it is still
  // current here.
  if (eglGetCurrentContext() == context_) clearCurrentContext();
  eglDestroyContext(display_, context_);
}

bool NSOpenGLContext::makeCurrentContext() {
  return eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_) == EGL_TRUE;
}

void NSOpenGLContext::clearCurrentContext() {
  // Uses the current display, not a stored one, so it works as a static and does nothing when no
  // display is bound.
  EGLDisplay display = eglGetCurrentDisplay();
  if (display != EGL_NO_DISPLAY)
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

}  // namespace os
