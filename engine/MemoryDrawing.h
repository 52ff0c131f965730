#pragma once
// The design's drawing in memory, apart from EM_File's own call, for what checks it.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/EM_File.h"

namespace design_drawing {

// The stitches, by record index, that later ones hide entirely in a picture of width by height
// pixels, the design drawn at scale `s` from the pen's start (penX, penY): wherever a line is
// drawn opaque it replaces what lay under it. Empty when none can be told (a line too thin to
// be opaque anywhere, or the memory not to be had).
std::vector<bool> hiddenStitches(const EM_Stitches& data, double s, double penX, double penY,
                                 double lineWeight, int32_t width, int32_t height);

// What EM_File::PreviewInMemory draws; with `leaveOutHidden` false, every stitch is drawn, the
// hidden ones too.
std::unique_ptr<PreviewPicture> previewInMemory(const EM_File& design,
                                                const std::vector<uint32_t>& colors, int32_t height,
                                                int32_t width, double lineWeight,
                                                uint32_t backColor, EM_File::StopRequest stop,
                                                bool leaveOutHidden);

}  // namespace design_drawing
