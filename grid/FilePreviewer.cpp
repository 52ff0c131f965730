/*
 * Makes a tile's preview by trying the file as a picture first, then as a folder, and otherwise
 * marking it unknown; each path replaces preview, and the folder and unknown paths also turn the
 * shadow off.
 */
#include "grid/FilePreviewer.h"

#include <algorithm>

#include "grid/BundlePicture.h"
#include "runtime/core/Arithmetic.h"
#include "runtime/graphics/Graphics.h"
#include "runtime/ui/BusyCursor.h"

void FilePreviewer::update(int w, int h) {
  rt::BusyCursorOff busyOff;
  if (auto p = rt::Picture::Open(filePtr)) {
    renderPicture(p, w, h);
  } else if (filePtr->Directory()) {
    renderFolder(w, h);
  } else {
    renderUnknown(w, h);
  }
}

void FilePreviewer::renderPicture(const rt::Ref<rt::Picture>& p, int w, int h) {
  // Fits the picture into the tile less 12 pixels in each direction, keeping its shape: a 200×150
  // tile and a 376×188 picture give min(0.5, 0.73) = 0.5, so 188×94.
  const float s = static_cast<float>(std::min((w - 12) / static_cast<double>(p->Width()),
                                              (h - 12) / static_cast<double>(p->Height())));
  // A depth of 0 is drawn as 32 bits.
  const int depth = p->Depth() == 0 ? 32 : p->Depth();
  preview = rt::New<rt::Picture>(rt::ToInteger<int>(p->Width() * static_cast<double>(s)),
                                 rt::ToInteger<int>(p->Height() * static_cast<double>(s)), depth);
  preview->Graphics()->DrawPicture(p, 0, 0, preview->Width(), preview->Height(), 0, 0, p->Width(),
                                   p->Height());
}

void FilePreviewer::renderFolder(int w, int h) {
  shadow = false;
  preview = rt::New<rt::Picture>(w, h);
  const int W = preview->Width();
  const int H = preview->Height();
  auto g = preview->Graphics();
  if (auto icon = BundlePicture("GenericFolderIconLG"))
    g->DrawPicture(icon, W / 2 - 24, H / 2 - 24);
  g->setTextSize(11);
  g->setTextFont("System");
  const rt::String name = filePtr->Name();
  const int tw = rt::ToInteger<int>(g->StringWidth(name));
  g->setForeColor(rt::Color(0x000000));
  // The name is centred across, with its top 18 pixels below the middle, since the baseline adds
  // the ascent.
  g->DrawString(name, W / 2 - tw / 2, H / 2 + 18 + g->TextAscent());
}

void FilePreviewer::renderUnknown(int w, int h) {
  shadow = false;
  preview = rt::New<rt::Picture>(w, h);
  preview->Graphics()->DrawCautionIcon(w / 2 - 16, h / 2 - 16);
  unknown = true;
}
