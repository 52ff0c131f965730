#include "grid/PreviewCanvasGlobals.h"

#include "previews/BundleResources.h"
#include "runtime/core/Arithmetic.h"
#include "runtime/graphics/Graphics.h"
#include "runtime/ui/BusyCursor.h"

namespace PreviewCanvasGlobals {
namespace {

constexpr int kFrameSize = 16;

std::vector<rt::Ref<rt::Picture>> frames;
// Every paint of the grid shows its placeholders at the next frame, so each frame's placeholder
// is made once for the tile size in use and kept: by frame, the last place for one without the
// spinner.
std::vector<rt::Ref<rt::Picture>> loadingPictures;
rt::Ref<rt::Picture> loadingBase;

int half(int v) {
  return rt::ToInteger<int>(v / 2.0);
}

}  // namespace

void PC_BuildProgressAnimation() {
  if (frames.empty()) PC_BuildProgressAnimation(SpinnerFlat2());
}

void PC_BuildProgressAnimation(const rt::Ref<rt::Picture>& strip) {
  rt::BusyCursorOff busyOff;
  if (!frames.empty() || !strip) return;
  for (int i = 0; i < kFrameCount; ++i) {
    auto frame = rt::New<rt::Picture>(kFrameSize, kFrameSize, 32);
    auto g = frame->Graphics();
    g->setForeColor(rt::Color(0x000000));
    g->FillRect(0, 0, kFrameSize, kFrameSize);
    frame->Mask()->Graphics()->DrawPicture(strip, 0, 0, kFrameSize, kFrameSize, 0, kFrameSize * i,
                                           kFrameSize, kFrameSize);
    frames.push_back(frame);
  }
}

const std::vector<rt::Ref<rt::Picture>>& animFrames() {
  return frames;
}

// The frame and the spinner's square of a placeholder, which every frame of one size shares.
static rt::Ref<rt::Picture> outline(int w, int h) {
  auto base = rt::New<rt::Picture>(w, h, 32);
  auto mask = base->Mask()->Graphics();
  mask->setForeColor(rt::Color(0xFFFFFF));
  mask->FillRect(0, 0, w, h);
  mask->setPenWidth(2);
  mask->setPenHeight(2);
  mask->setForeColor(rt::Color(0x000000));
  mask->DrawRoundRect(10, 10, w - 20, h - 20, 10, 10);
  mask->FillRect(half(w - 10), half(h - 10), 10, 10);
  auto g = base->Graphics();
  g->setPenWidth(2);
  g->setPenHeight(2);
  g->setForeColor(rt::Color(0xBBBBBB));
  g->DrawRoundRect(10, 10, w - 20, h - 20, 10, 10);
  return base;
}

rt::Ref<rt::Picture> PC_LoadingPicture(int w, int h, int frame) {
  rt::BusyCursorOff busyOff;
  // The rounded outline is drawn once per size; each frame starts from a copy of it.
  if (!loadingBase || loadingBase->Width() != w || loadingBase->Height() != h) {
    loadingBase = outline(w, h);
    loadingPictures.assign(kFrameCount + 1, nullptr);
  }
  const bool spinner = frame >= 0 && frame < static_cast<int>(frames.size());
  rt::Ref<rt::Picture>& kept = loadingPictures[spinner ? frame : kFrameCount];
  if (kept) return kept;
  kept = rt::New<rt::Picture>(w, h, 32);
  kept->pixels() = loadingBase->pixels().copy();
  auto mask = kept->Mask();
  mask->pixels() = loadingBase->Mask()->pixels().copy();
  if (spinner) mask->Graphics()->DrawPicture(frames[frame]->Mask(), half(w - 16), half(h - 16));
  return kept;
}

}  // namespace PreviewCanvasGlobals
