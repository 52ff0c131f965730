#include "os/EglDisplay.h"

#include <EGL/eglext.h>

namespace os {

namespace {

EGLDisplay platformDisplay() {
  auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
      eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (getPlatformDisplay != nullptr) {
    EGLDisplay display =
        getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display != EGL_NO_DISPLAY && eglInitialize(display, nullptr, nullptr)) return display;
  }
  EGLDisplay display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
  if (display != EGL_NO_DISPLAY && eglInitialize(display, nullptr, nullptr)) return display;
  return EGL_NO_DISPLAY;
}

EGLDisplay openDisplay() {
  EGLDisplay display = platformDisplay();
  if (display == EGL_NO_DISPLAY) return display;
  // The binding is per thread; done here for the thread that opens the display and again
  // by every context creation.
  eglBindAPI(EGL_OPENGL_API);
  return display;
}

}  // namespace

EGLDisplay EglDisplay::get() {
  static const EGLDisplay display = openDisplay();
  return display;
}

}  // namespace os
