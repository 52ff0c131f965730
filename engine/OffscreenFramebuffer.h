#pragma once

#include <GL/gl.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "os/CurrentGLContextScope.h"
#include "os/NSOpenGLContext.h"

// An OpenGL context of its own, made current, drawing into a framebuffer object with one RGBA8
// colour renderbuffer of the requested size. The caller's previous context is current again
// when the object ends, on every way out.
//
// A call's own target is made new and deleted with its context at the end. The kept target is
// made once per pixel format and reused by later calls while they succeed: making and
// destroying a context per picture costs more than drawing a small one. Its renderbuffer gets
// new storage only when the size changes; discard() drops it, so a framebuffer that went wrong
// never serves another call. Between calls it holds no client arrays, so it never points into
// memory freed elsewhere.
class OffscreenFramebuffer {
 public:
  enum class Lifetime { thisCall, kept };

  OffscreenFramebuffer(int32_t width, int32_t height, bool accelerated,
                       Lifetime lifetime = Lifetime::thisCall);
  ~OffscreenFramebuffer();
  OffscreenFramebuffer(const OffscreenFramebuffer&) = delete;
  OffscreenFramebuffer& operator=(const OffscreenFramebuffer&) = delete;

  // True when the context exists and the framebuffer is complete now. A size of 0 or below, or
  // beyond the GL's renderbuffer limit, leaves the colour buffer without storage.
  bool complete() const;

  // Ends the context and its framebuffer now, kept or not.
  void discard();

  // The texture names the caller draws with in this context. A kept context deletes the ones
  // it was given before and that are no longer among them, so names dropped elsewhere (the
  // primitives forget theirs when they leave another context) do not pile up in it.
  void useTextures(std::initializer_list<GLuint> names);

  struct Target {
    std::unique_ptr<os::NSOpenGLContext> context;
    GLuint framebuffer = 0;
    GLuint renderbuffer = 0;
    int32_t width = 0;
    int32_t height = 0;
    std::vector<GLuint> textures;
  };

 private:
  os::CurrentGLContextScope previous_;
  Target own_;
  Target* target_;
};
