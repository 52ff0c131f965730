// Drawing in a context that does not offer separate blend factors. EGL answers an entry point for
// any name it is asked for, so only the context's version and extension list can tell. The
// drawing asks them through the installed table of GL calls; the test's table is the GL's with a
// getString that, on request, describes a context of OpenGL 1.3 without
// GL_EXT_blend_func_separate, as an old driver would.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/DrawingTestSeams.h"
#include "engine/EM_File.h"
#include "engine/GlAAOpenGL.h"
#include "engine/GlAAState.h"
#include "engine/PreviewPicture.h"
#include "support/CallerView.h"
#include "support/Designs.h"

namespace {

bool oldContext = false;  // whether getString describes the old driver's context

// `list` without the space-separated name `name`.
std::string without(std::string_view list, std::string_view name) {
  std::string kept;
  while (!list.empty()) {
    const std::size_t end = std::min(list.find(' '), list.size());
    if (const std::string_view word = list.substr(0, end); !word.empty() && word != name)
      kept.append(word).append(" ");
    list.remove_prefix(std::min(end + 1, list.size()));
  }
  return kept;
}

const GLubyte* bytes(const std::string& text) {
  return reinterpret_cast<const GLubyte*>(text.c_str());
}

const GLubyte* oldDriverString(GLenum name) {
  const GLubyte* real = glAA::openglFunctions().getString(name);
  if (!oldContext || !real) return real;
  static const std::string version = "1.3 Mesa";
  static std::string extensions;
  if (name == GL_VERSION) return bytes(version);
  if (name != GL_EXTENSIONS) return real;
  extensions = without(reinterpret_cast<const char*>(real), "GL_EXT_blend_func_separate");
  return bytes(extensions);
}

using designs::design;
using designs::stitch;

constexpr int kSize = 32;
const std::vector<uint32_t> kRed{0xFF0000};

class ContextExtensions : public testing::Test {
 protected:
  void SetUp() override {
    table_.getString = oldDriverString;
    previous_ = glAA::GlAAFunctions::installed();
    glAA::GlAAFunctions::installed() = &table_;
  }
  void TearDown() override {
    glAA::GlAAFunctions::installed() = previous_;
    oldContext = false;
  }

 private:
  glAA::GlAAFunctions table_ = glAA::openglFunctions();
  const glAA::GlAAFunctions* previous_ = nullptr;
};

TEST_F(ContextExtensions, OnlyThePreviewDrawsWithoutSeparateBlendFactors) {
  // Even a picture this small goes through the GL here, whose contexts are what is tested.
  DrawingTestSeams::softwareSideLimit = 0;
  const EM_File f = design({stitch(20, 10), stitch(-10, 20)});
  struct Case {
    bool oldContext;
    bool blends;  // whether the drawings needing separate blend factors draw
  };
  // The renderer makes its own context at its first drawing, here in the old driver's.
  const Case cases[] = {{true, false}, {false, true}, {true, false}};
  std::unique_ptr<PreviewPicture> first;
  for (const Case& c : cases) {
    oldContext = c.oldContext;
    const auto preview = f.PreviewGL(kRed, kSize, kSize);
    ASSERT_TRUE(preview) << c.oldContext;
    // The preview blends its alpha as it always did: the same pixels either way.
    if (!first) first = std::make_unique<PreviewPicture>(*preview);
    EXPECT_EQ(preview->pixels, first->pixels) << c.oldContext;

    PreviewPicture picture{kSize, kSize, 4 * kSize,
                           std::vector<std::uint8_t>(std::size_t(4 * kSize * kSize))};
    EXPECT_EQ(f.PreviewGLA(picture, 4.5, {}, kRed), c.blends) << c.oldContext;

    const CallerView view(kSize);
    ASSERT_TRUE(view.ready());
    EXPECT_EQ(f.PreviewGLAV(kSize, kSize, {}, kRed, true, 4.5, 0, -1, 0, 0, 0.5, 0.5), c.blends)
        << c.oldContext;
    EXPECT_EQ(f.Setup_OpenGL(4.5), c.blends) << c.oldContext;
    glAA::glAAExit();
  }
  DrawingTestSeams::softwareSideLimit = glAA::kSoftwareSideLimit;
}

}  // namespace
