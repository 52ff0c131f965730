/*
 * Fills a table of extension entry points by name through eglGetProcAddress, once per process on
 * the first call to get. complete tells whether the framebuffer set is whole and leaves
 * blendFuncSeparate out of that test.
 */
#include "os/GLFunctions.h"

#include <EGL/egl.h>

namespace os {

namespace {

// Casts EGL's untyped pointer to the member's own function type, so one template serves every
// entry.
template <class F>
void lookUp(F& function, const char* name) {
  function = reinterpret_cast<F>(eglGetProcAddress(name));
}

GLFunctions load() {
  GLFunctions f{};
  lookUp(f.genFramebuffers, "glGenFramebuffersEXT");
  lookUp(f.deleteFramebuffers, "glDeleteFramebuffersEXT");
  lookUp(f.bindFramebuffer, "glBindFramebufferEXT");
  lookUp(f.checkFramebufferStatus, "glCheckFramebufferStatusEXT");
  lookUp(f.genRenderbuffers, "glGenRenderbuffersEXT");
  lookUp(f.deleteRenderbuffers, "glDeleteRenderbuffersEXT");
  lookUp(f.bindRenderbuffer, "glBindRenderbufferEXT");
  lookUp(f.renderbufferStorage, "glRenderbufferStorageEXT");
  lookUp(f.framebufferRenderbuffer, "glFramebufferRenderbufferEXT");
  lookUp(f.blendFuncSeparate, "glBlendFuncSeparate");
  return f;
}

}  // namespace

bool GLFunctions::complete() const {
  return genFramebuffers && deleteFramebuffers && bindFramebuffer && checkFramebufferStatus &&
         genRenderbuffers && deleteRenderbuffers && bindRenderbuffer && renderbufferStorage &&
         framebufferRenderbuffer;
}

const GLFunctions& GLFunctions::get() {
  // A function-local static is initialised once, even when threads race to the first call.
  static const GLFunctions functions = load();
  return functions;
}

}  // namespace os
