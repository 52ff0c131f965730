// The design's picture drawn in memory: the drawing PreviewGL makes, with the software target
// standing in for the GL, so that it needs no GL at all.
#include <memory>

#include "engine/DesignDrawing.h"
#include "engine/EM_File.h"
#include "engine/GlAAState.h"
#include "engine/PreviewPicture.h"
#include "engine/SoftwareTarget.h"

namespace design_drawing {

namespace {

// The picture PreviewGL draws, drawn in memory into the picture's own pixels: the same
// primitives, textures and shading, with the software target standing in for the GL.
std::unique_ptr<PreviewPicture> previewInMemory(const EM_Stitches& data,
                                                const std::vector<uint32_t>& colors, int32_t width,
                                                int32_t height, double s, double penX, double penY,
                                                double lineWeight, uint32_t backColor,
                                                EM_File::StopRequest stop) {
  auto picture = std::make_unique<PreviewPicture>();
  picture->pixels = pixelBuffer(width, height);
  if (picture->pixels.empty()) return nullptr;
  // See PreviewGL: a background whose highest byte is FF leaves the picture clear, with alpha
  // accumulating under the drawing.
  const bool transparent = (backColor >> 24) == 0xFF;
  SoftwareTarget target(picture->pixels.data(), width, height, transparent);
  if (transparent)
    target.clear(0, 0, 0, 0);
  else
    target.clear(((backColor >> 16) & 0xFF) / 256.0f, ((backColor >> 8) & 0xFF) / 256.0f,
                 (backColor & 0xFF) / 256.0f, 1);
  {
    SoftwareScope scope(target);
    primitivesAndTextures();
    state().gl->bindTexture(GL_TEXTURE_2D, glAA_texture(0));
    if (!drawDesign(data, colors, s, penX, penY, lineWeight, stop)) return nullptr;
  }
  picture->width = width;
  picture->height = height;
  picture->stride = 4 * width;
  return picture;
}

}  // namespace

}  // namespace design_drawing

std::unique_ptr<PreviewPicture> EM_File::PreviewInMemory(const std::vector<uint32_t>& Colors,
                                                         int32_t height, int32_t width,
                                                         double lineWeight, uint32_t backColor,
                                                         StopRequest stop) const {
  if (design_drawing::tooFewColors(Colors, data.ColorCount)) return nullptr;
  const double bw = data.Width * 10 + 20, bh = data.Height * 10 + 20;
  const double s = std::min(width / bw, height / bh);
  const double penX = width / 2.0 - data.centreX * s, penY = height / 2.0 - data.centreY * s;
  if (!design_drawing::withinCoverage(data, Colors, width, height, s, lineWeight)) return nullptr;
  return design_drawing::previewInMemory(data, Colors, width, height, s, penX, penY, lineWeight,
                                         backColor, stop);
}
