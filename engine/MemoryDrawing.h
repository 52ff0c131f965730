#pragma once
// The design's drawing in memory, apart from EM_File's own call, for what checks it.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/DesignDrawing.h"
#include "engine/EM_File.h"
#include "engine/SoftwareTarget.h"

namespace design_drawing {

// What later stitches hide of each stitch (whole, a shadow's half, a part of its line at either
// end; see drawStitch), in a picture of width by height pixels, the design drawn at scale
// `s` from the pen's start (penX, penY): a line lets what lies under it show through by one
// less its alpha. Empty when nothing can be told (a line too thin to hide anything, or the
// memory not to be had).
LeftOut hiddenStitches(const EM_Stitches& data, double s, double penX, double penY,
                       double lineWeight, int32_t width, int32_t height);

// Whether the stitches that later ones hide are looked for and left out: where the search pays
// for itself (as EM_File::PreviewInMemory does), never (every stitch is drawn, the hidden ones
// too) or always.
enum class Hiding { whereItPays, never, always };

// How previewInMemory draws, for what checks it.
struct InMemory {
  Hiding hiding = Hiding::whereItPays;
  // Called with the target before the design is drawn into it (a test's seam may set it up).
  void (*prepare)(glAA::SoftwareTarget&) = nullptr;
};

// What EM_File::PreviewInMemory draws, as `how` says.
std::unique_ptr<PreviewPicture> previewInMemory(const EM_File& design,
                                                const std::vector<uint32_t>& colors, int32_t height,
                                                int32_t width, double lineWeight,
                                                uint32_t backColor, EM_File::StopRequest stop,
                                                const InMemory& how);

}  // namespace design_drawing
