#pragma once

#include <EGL/egl.h>

#include <cstdint>
#include <memory>

namespace os {

using NSOpenGLPixelFormatAttribute = std::uint32_t;

// Pixel-format attributes; a list ends with 0. Size attributes take the following value.
enum : NSOpenGLPixelFormatAttribute {
  NSOpenGLPFAAccelerated = 1,
  NSOpenGLPFADepthSize = 2,
  NSOpenGLPFAStencilSize = 3,
};

// A pixel format for offscreen desktop-OpenGL contexts: an EGL configuration of the process's
// display. Contexts draw into framebuffer objects, so no window surface is asked for.
class NSOpenGLPixelFormat {
 public:
  // The format matching a 0-terminated attribute list, or null when the display offers none.
  // The accelerated attribute is accepted but not matched: a software rasteriser is the only
  // renderer on machines without a GPU, and it draws the same pictures.
  static std::unique_ptr<NSOpenGLPixelFormat> initWithAttributes(
      const NSOpenGLPixelFormatAttribute* attributes);

  EGLDisplay display() const { return display_; }
  // The configuration, or EGL_NO_CONFIG_KHR when the display takes contexts without one.
  EGLConfig config() const { return config_; }

 private:
  NSOpenGLPixelFormat(EGLDisplay display, EGLConfig config) : display_(display), config_(config) {}

  EGLDisplay display_;
  EGLConfig config_;
};

}  // namespace os
