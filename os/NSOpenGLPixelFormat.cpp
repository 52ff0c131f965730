#include "os/NSOpenGLPixelFormat.h"

#include <EGL/eglext.h>

#include <cstring>
#include <vector>

#include "os/EglDisplay.h"

namespace os {

namespace {

std::vector<EGLint> eglAttributes(const NSOpenGLPixelFormatAttribute* attributes) {
  // No surface type: contexts draw into framebuffer objects only.
  std::vector<EGLint> list{EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_SURFACE_TYPE, 0};
  for (const NSOpenGLPixelFormatAttribute* a = attributes; a != nullptr && *a != 0; ++a) {
    switch (*a) {
      case NSOpenGLPFADepthSize:
        list.insert(list.end(), {EGL_DEPTH_SIZE, static_cast<EGLint>(*++a)});
        break;
      case NSOpenGLPFAStencilSize:
        list.insert(list.end(), {EGL_STENCIL_SIZE, static_cast<EGLint>(*++a)});
        break;
      default:
        break;
    }
  }
  list.push_back(EGL_NONE);
  return list;
}

bool takesContextsWithoutConfig(EGLDisplay display) {
  const char* extensions = eglQueryString(display, EGL_EXTENSIONS);
  return extensions != nullptr && std::strstr(extensions, "EGL_KHR_no_config_context") != nullptr;
}

}  // namespace

std::unique_ptr<NSOpenGLPixelFormat> NSOpenGLPixelFormat::initWithAttributes(
    const NSOpenGLPixelFormatAttribute* attributes) {
  EGLDisplay display = EglDisplay::get();
  if (display == EGL_NO_DISPLAY) return nullptr;
  const std::vector<EGLint> list = eglAttributes(attributes);
  EGLConfig config = nullptr;
  EGLint count = 0;
  if (eglChooseConfig(display, list.data(), &config, 1, &count) && count > 0)
    return std::unique_ptr<NSOpenGLPixelFormat>(new NSOpenGLPixelFormat(display, config));
  // Surfaceless displays may list no configurations at all; contexts then need none, and the
  // depth and stencil sizes do not matter for drawing into a framebuffer object.
  if (takesContextsWithoutConfig(display))
    return std::unique_ptr<NSOpenGLPixelFormat>(
        new NSOpenGLPixelFormat(display, EGL_NO_CONFIG_KHR));
  return nullptr;
}

}  // namespace os
