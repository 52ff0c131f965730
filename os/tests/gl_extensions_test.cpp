// What a context offers, read from its version and extension list.
#include <gtest/gtest.h>

#include "os/GLExtensions.h"
#include "os/NSOpenGLContext.h"
#include "os/NSOpenGLPixelFormat.h"

namespace {

using os::GLExtensions;

// Framebuffer support comes only from the whole word GL_EXT_framebuffer_object, so
// "GL_EXT_framebuffer_objectX" and "XGL_EXT_framebuffer_object" both fail. Separate blending comes
// from its extension word or from a version of 1.4 or later: "2.1 Mesa 22.3.6" has it, while "1.2"
// without the word does not.
TEST(GLExtensions, SeparateBlendFromVersionOrExtensionFramebuffersFromTheList) {
  struct Case {
    const char* version;
    const char* extensions;
    bool framebufferObject, separateBlend;
  } cases[] = {
      {"1.3 Mesa", "GL_ARB_multitexture GL_EXT_framebuffer_object", true, false},
      {"1.3 Mesa", "GL_EXT_blend_func_separate", false, true},
      {"1.4", "", false, true},
      {"2.1 Mesa 22.3.6", "GL_EXT_framebuffer_objectX", false, true},
      {"1.2", "GL_EXT_blend_func_separate_more XGL_EXT_framebuffer_object", false, false},
      {"garbage", "GL_EXT_framebuffer_object GL_EXT_blend_func_separate", true, true},
      {nullptr, "", false, false},
  };
  for (const Case& c : cases) {
    // A null version offers nothing, and an unreadable one such as "garbage" leaves the extension
    // list alone to decide.
    const GLExtensions e = GLExtensions::of(c.version, c.extensions);
    EXPECT_EQ(e.framebufferObject, c.framebufferObject) << c.extensions;
    EXPECT_EQ(e.separateBlend, c.separateBlend) << c.extensions;
  }
}

TEST(GLExtensions, NoContextOffersNothingAndMesaOffersBoth) {
  // With no context current there is no version or list to read.
  const GLExtensions none = GLExtensions::current();
  EXPECT_FALSE(none.framebufferObject || none.separateBlend);
  // A list holding only its ending 0 asks for a default pixel format.
  const os::NSOpenGLPixelFormatAttribute attributes[] = {0};
  auto format = os::NSOpenGLPixelFormat::initWithAttributes(attributes);
  ASSERT_TRUE(format);
  auto context = os::NSOpenGLContext::initWithFormat(*format, nullptr);
  ASSERT_TRUE(context && context->makeCurrentContext());
  const GLExtensions mesa = GLExtensions::current();
  EXPECT_TRUE(mesa.framebufferObject);
  EXPECT_TRUE(mesa.separateBlend);
  // Clearing the context here keeps it from staying current into later tests.
  os::NSOpenGLContext::clearCurrentContext();
}

}  // namespace
