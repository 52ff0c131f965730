#pragma once

#include <EGL/egl.h>

namespace os {

// Remembers the EGL binding current on this thread (display, context, surfaces) and makes it
// current again when the scope ends, so drawing into a context of one's own never leaves the
// caller's context switched away, on any way out.
class CurrentGLContextScope {
 public:
  CurrentGLContextScope();
  ~CurrentGLContextScope();
  CurrentGLContextScope(const CurrentGLContextScope&) = delete;
  CurrentGLContextScope& operator=(const CurrentGLContextScope&) = delete;

 private:
  EGLDisplay display_;
  EGLContext context_;
  EGLSurface draw_;
  EGLSurface read_;
};

}  // namespace os
