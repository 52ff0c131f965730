/*
 * Reads the current context's version and extension names and turns them into GLExtensions flags.
 * current gathers the strings from GL, of decides the flags, and listed matches whole names, so
 * the flag logic can also be fed plain strings.
 */
#include "os/GLExtensions.h"

#include <EGL/egl.h>
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdio>
#include <string>

namespace os {

namespace {

const char* text(GLenum name) {
  return reinterpret_cast<const char*>(glGetString(name));
}

// The names a context lists: one string in a compatibility context, one by one in a core one.
std::string extensionList() {
  // A core context answers null for the whole string, so the names are then read one by one with
  // glGetStringi, each followed by a space so listed can match them.
  if (const char* all = text(GL_EXTENSIONS)) return all;
  auto getStringi = reinterpret_cast<PFNGLGETSTRINGIPROC>(eglGetProcAddress("glGetStringi"));
  GLint count = 0;
  glGetIntegerv(GL_NUM_EXTENSIONS, &count);
  std::string list;
  for (GLint i = 0; getStringi && i < count; ++i) {
    if (const GLubyte* name = getStringi(GL_EXTENSIONS, GLuint(i)))
      list.append(reinterpret_cast<const char*>(name)).append(" ");
  }
  return list;
}

bool versionAtLeast(const char* version, int major, int minor) {
  int a = 0, b = 0;
  // Text such as "2.1 Mesa" reads as 2 and 1, which meets 1.4; null or unreadable text counts as
  // too old.
  if (!version || std::sscanf(version, "%d.%d", &a, &b) != 2) return false;
  return a > major || (a == major && b >= minor);
}

}  // namespace

GLExtensions GLExtensions::current() {
  // Without a context there is nothing to query, so both flags stay false.
  if (eglGetCurrentContext() == EGL_NO_CONTEXT) return {};
  return of(text(GL_VERSION), extensionList());
}

GLExtensions GLExtensions::of(const char* version, std::string_view extensions) {
  return {listed(extensions, "GL_EXT_framebuffer_object"),
          versionAtLeast(version, 1, 4) || listed(extensions, "GL_EXT_blend_func_separate")};
}

bool GLExtensions::listed(std::string_view list, std::string_view name) {
  for (std::size_t at = list.find(name); at != std::string_view::npos;
       at = list.find(name, at + 1)) {
    const std::size_t end = at + name.size();
    // A match counts only when spaces or the list's ends bound it: in "GL_EXT_framebuffer_object_x
    // GL_EXT_framebuffer_object" the first find fails the end test, and the search resumes one
    // past it.
    if ((at == 0 || list[at - 1] == ' ') && (end == list.size() || list[end] == ' ')) return true;
  }
  return false;
}

}  // namespace os
