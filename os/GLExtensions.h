#pragma once

#include <string_view>

namespace os {

// What the context current on this thread offers, from its version and extension list. An
// entry point found by name says nothing: EGL answers a stub for any name it is asked for.
struct GLExtensions {
  bool framebufferObject = false;  // GL_EXT_framebuffer_object
  bool separateBlend = false;      // OpenGL 1.4, or GL_EXT_blend_func_separate

  // Of the current context; nothing without one.
  static GLExtensions current();
  // Of a context answering this version text and extension list.
  static GLExtensions of(const char* version, std::string_view extensions);

  // Whether `name` is one of the space-separated names in `list` (not merely a prefix of one).
  static bool listed(std::string_view list, std::string_view name);
};

}  // namespace os
