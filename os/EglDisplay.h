#pragma once

#include <EGL/egl.h>

namespace os {

// The process's EGL display for offscreen OpenGL: Mesa's surfaceless platform where it is
// offered, the default display otherwise. Initialised once and kept for the process's life,
// because terminating it would destroy every context made on it.
class EglDisplay {
 public:
  // The initialised display with the desktop OpenGL API bound, or EGL_NO_DISPLAY.
  static EGLDisplay get();
};

}  // namespace os
