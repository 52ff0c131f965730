#pragma once

#include <vector>

#include "runtime/graphics/Picture.h"

// The loading placeholder of a tile without a picture: a grey rounded frame with a spinner
// that turns one frame per repaint.
namespace PreviewCanvasGlobals {

constexpr int kFrameCount = 12;

// Cuts the spinner frames out of the bundle's strip once; later calls change nothing.
void PC_BuildProgressAnimation();
// The same from a given strip of twelve 16 x 16 squares, one under the other. Without a strip
// the placeholder shows its frame alone.
void PC_BuildProgressAnimation(const rt::Ref<rt::Picture>& strip);
const std::vector<rt::Ref<rt::Picture>>& animFrames();

// The placeholder for a w x h tile showing frame (0 to 11), drawn in ratio device pixels to
// each of the grid's (so w x h times ratio pixels), shared: the caller must not change it. The
// last one drawn is kept for the next call with the same size, ratio and frame.
rt::Ref<rt::Picture> PC_LoadingPicture(int w, int h, int frame, double ratio = 1.0);

}  // namespace PreviewCanvasGlobals
